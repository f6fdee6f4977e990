#pragma once

#include "models/VerificheDoc.h"
#include "shell/BaseFragmentStateList.h"

#include <QPointer>
#include <memory>

class FabTickerProviderStateMixin;

// The goods verifications stored on the device: the drawer page "Verifiche documenti". Its add button
// takes verifications from the ERP server, a row opens the verification (or the local document made
// from it) and a swipe releases a verification in progress on the server before deleting it here.
class VerificheDocFragment : public BaseFragmentStateList<VerificheDoc> {
    Q_OBJECT
public:
    explicit VerificheDocFragment(BaseListFragment view, QWidget* parent = nullptr);
    ~VerificheDocFragment() override;

    QString titleText() const override;
    bool filterIcon() const override { return true; }
    FilterItems buildFilterDrawerItems() override;
    bool onListScroll(const ScrollNotification& notification) override;

    // The add button: the verifications to take, then the list goes on with what was taken.
    QCoro::Task<> goToTake();
    // The verification as stored now (or the local document made from it) in its detail.
    QCoro::Task<> goToDetail(VerificheDoc verifica);

protected:
    std::unique_ptr<ListModelBloc<VerificheDoc>> createModelsBloc() override;
    QWidget* buildItem(const VerificheDoc& item) override;
    QWidget* buildHasData() override;

private:
    void onTap(const VerificheDoc& verifica);
    // Asks, releases the verification on the server, then deletes it here; true once both happened, so
    // that only then the row slides away.
    static QCoro::Task<bool> cancelVerifica(QPointer<VerificheDocFragment> self, VerificheDoc verifica);
    void removeCancelled(const QString& guid);

    std::unique_ptr<FabTickerProviderStateMixin> m_fab;
    QPointer<QWidget> m_page;
};
