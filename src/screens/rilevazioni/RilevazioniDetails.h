#pragma once

#include "models/InvR.h"
#include "models/InvT.h"
#include "screens/dispositivi/BarcodeSearchTextField.h"
#include "shell/BaseFragmentStateList.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <optional>

class BackGuard;

// The editor of one stock count and its rows. Scans (wedge scanner, the scan bar or an article
// picked there) add rows through the row editor or, in quick mode, one unit at once; a tap edits a
// row and a swipe deletes it; the send action queues the count for the synchroniser. Leaving saves
// the count when this visit changed it (or deletes it when no row is left) and closes the page with
// its DetailResult. A queued or sent count is shown read-only.
class RilevazioniDetails : public BaseFragmentStateList<InvR> {
    Q_OBJECT
public:
    static inline const QColor quickModeOnColor = QColor::fromRgba(0xFFF2943E);

    RilevazioniDetails(InvT count, BaseListFragment view, QWidget* parent = nullptr);

    const InvT& count() const { return m_count; }
    bool busy() const { return m_busy; }
    bool quickMode() const { return m_quickMode; }
    bool changed() const { return m_changed; }
    // The scan bar, only while the count is editable.
    BarcodeSearchTextField* scanBar() const { return m_scanBar; }

    QString titleText() const override;
    QString subtitleText() const override;
    bool searchIcon() const override { return false; }
    bool backIcon() const override { return true; }
    QWidget* buildLeftIcon() override;
    QList<QWidget*> buildActions() override;
    void onBarcodeScanned(const QString& barcode) override;
    bool readsBarcodes() const override;
    bool busyWithBarcode() const override { return m_busy; }
    QCoro::Task<bool> onWillPopCallback() override;

    void toggleQuickMode();
    // A code read (and the article picked in the scan bar, when there is one) becomes a new row.
    QCoro::Task<> scan(QString text, std::optional<Articoli> articolo = std::nullopt);
    QCoro::Task<> editRow(InvR row);
    QCoro::Task<> send();
    // Saves or deletes the count when this visit changed it (unless the send has just stored it queued),
    // then closes the page with the result; a failure keeps the page open, but for a count found queued
    // or sent meanwhile, which this page then leaves unchanged.
    QCoro::Task<bool> close(bool queued = false, bool removed = false);
    // Leaves through the back handling, as the back key does.
    void requestBack();

protected:
    std::unique_ptr<ListModelBloc<InvR>> createModelsBloc() override;
    QWidget* buildItem(const InvR& item) override;
    QWidget* buildHasData() override;

private:
    QCoro::Task<> newRow(QString barcode, std::optional<Articoli> articolo);
    QCoro::Task<> deleteRow(InvR row);
    void clearSearchText();
    void redrawList();
    // The count turned out queued or sent: nothing of this page is kept, and the list shows it as stored.
    void leaveAsStored(const QString& refusal);
    void showError(const QString& failure);

    InvT m_count;
    bool m_busy = false;
    bool m_quickMode = false;
    bool m_changed = false;
    QString m_searchText;
    QPointer<BackGuard> m_guard;
    QPointer<QWidget> m_page;
    QPointer<BarcodeSearchTextField> m_scanBar;
};
