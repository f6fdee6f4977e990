#pragma once

#include "models/DestDiverse.h"
#include "shell/BaseFragmentStateList.h"

// The delivery destinations of one party: the destinations page of the party detail (embedded, a tap
// does nothing) and the destination picker of the selection page (a tap closes it with the destination).
class DestDiverseFragment : public BaseFragmentStateList<DestDiverse> {
    Q_OBJECT
public:
    DestDiverseFragment(BaseListFragment view, QString flagCF, QString cliFor, QWidget* parent = nullptr);

    QString titleText() const override { return QStringLiteral("Destinazioni"); }

protected:
    std::unique_ptr<ListModelBloc<DestDiverse>> createModelsBloc() override;
    QWidget* buildItem(const DestDiverse& item) override;

private:
    QString m_flagCF;
    QString m_cliFor;
};
