#pragma once

#include "models/InvT.h"
#include "shell/BaseFragmentStateList.h"

#include <QPointer>
#include <memory>
#include <optional>

class FabTickerProviderStateMixin;

// The stock counts recorded on the device for the open company: the drawer page "Rilevazioni". Its
// add button starts a new count, a row opens the count's detail and a swipe deletes it; a count
// saved in the detail is read back as stored and asks the synchroniser for a pass, and the
// synchroniser's marks (ChangedInvTEvent) reach the list's copies.
class RilevazioniFragment : public BaseFragmentStateList<InvT> {
    Q_OBJECT
public:
    static inline const QString beingSent = QStringLiteral(
        "Impossibile cancellare la rilevazione durante l'invio: riprova al termine dell'invio");

    explicit RilevazioniFragment(BaseListFragment view, QWidget* parent = nullptr);
    ~RilevazioniFragment() override;

    QString titleText() const override;
    bool filterIcon() const override { return true; }
    FilterItems buildFilterDrawerItems() override;
    bool onListScroll(const ScrollNotification& notification) override;

    // The add button: asks the description and opens the new count.
    QCoro::Task<> newRilevazione();
    // Opens the count, as stored now, in the detail host and takes back what it stored.
    QCoro::Task<> openRilevazione(InvT count);

    // "Nuova rilevazione": the description typed, none when cancelled.
    static QCoro::Task<std::optional<QString>> askDescrizione(QWidget* context);

protected:
    std::unique_ptr<ListModelBloc<InvT>> createModelsBloc() override;
    QWidget* buildItem(const InvT& item) override;
    QWidget* buildHasData() override;

private:
    void onTap(const InvT& count);
    // Asked before a swipe removes the row: refused with a toast while the count is being sent, else the
    // question.
    QCoro::Task<bool> canDelete(qint64 id);
    // Why the count cannot be deleted now; none when it can.
    static QCoro::Task<std::optional<QString>> refusalOf(qint64 id);
    QCoro::Task<> deleteRilevazione(InvT count);

    std::unique_ptr<FabTickerProviderStateMixin> m_fab;
    QPointer<QWidget> m_page;
};
