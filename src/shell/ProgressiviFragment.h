#pragma once

#include "data/Progressivi.h"
#include "shell/BaseFragmentStateList.h"

// The document numbering counters; a tap on a row, in any mode, edits the counter's value.
class ProgressiviFragment : public BaseFragmentStateList<Progressivi> {
    Q_OBJECT
public:
    explicit ProgressiviFragment(BaseListFragment view, QWidget* parent = nullptr);

    QString titleText() const override { return QStringLiteral("Progressivi"); }

protected:
    std::unique_ptr<ListModelBloc<Progressivi>> createModelsBloc() override;
    QWidget* buildItem(const Progressivi& item) override;

private:
    QCoro::Task<> editValue(QString chiave);
};
