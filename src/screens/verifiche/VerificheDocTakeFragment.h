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
    // The sheet is left with nothing taken through its back button too, not only by a tap above it.
    bool backIcon() const override { return true; }
    QList<QWidget*> buildActions() override;

    QCoro::Task<> takeOne(VerificheDoc verifica);
    QCoro::Task<> takeAll();

protected:
    std::unique_ptr<ListModelBloc<VerificheDoc>> createModelsBloc() override;
    QWidget* buildItem(const VerificheDoc& item) override;
};
