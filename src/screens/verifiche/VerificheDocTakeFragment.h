#pragma once

#include "models/VerificheDoc.h"
#include "shell/BaseFragmentStateList.h"

// The verifications the ERP server offers to this device, in the selection sheet that the verification
// list opens: a tap takes one, the check-all action takes them all. The sheet closes with
// VerificheDocTake::PageResult.
class VerificheDocTakeFragment : public BaseFragmentStateList<VerificheDoc> {
    Q_OBJECT
public:
    explicit VerificheDocTakeFragment(BaseListFragment view, QWidget* parent = nullptr);

    QString titleText() const override;
    QString subtitleText() const override;
    QList<QWidget*> buildActions() override;

    QCoro::Task<> takeOne(VerificheDoc verifica);
    QCoro::Task<> takeAll();

protected:
    std::unique_ptr<ListModelBloc<VerificheDoc>> createModelsBloc() override;
    QWidget* buildItem(const VerificheDoc& item) override;
};
