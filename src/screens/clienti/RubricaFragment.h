#pragma once

#include "models/Contatti.h"
#include "shell/BaseFragmentStateList.h"

// The address book of the open company: the drawer page "Rubrica", one expandable card per contact.
class RubricaFragment : public BaseFragmentStateList<Contatti> {
    Q_OBJECT
public:
    explicit RubricaFragment(BaseListFragment view, QWidget* parent = nullptr);

    QString titleText() const override { return QStringLiteral("Rubrica"); }

protected:
    std::unique_ptr<ListModelBloc<Contatti>> createModelsBloc() override;
    QWidget* buildItem(const Contatti& item) override;
};
