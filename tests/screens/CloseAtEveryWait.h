#pragma once

#include "models/RecordPrints.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class TestHttpPeer;
class SqliteConnection;
class SqliteTransaction;

// A printer back end whose printouts each wait until the test lets them go, then report they printed.
class HeldPrints : public QObject, public RecordPrints {
    Q_OBJECT
public:
    int pending() const { return m_pending; }
    int printed() const { return m_printed; }
    void releaseAll() { Q_EMIT released(); }

Q_SIGNALS:
    void released();

protected:
    QCoro::Task<bool> printRicevutaIncasso(ViewContext& context, IncassiPagamenti incasso) override;
    QCoro::Task<bool> printDocumento(ViewContext& context, PrinterType printer, DocT doc, QList<DocR> rows,
                                     QList<RiepilogoIVA> riepilogo) override;
    QCoro::Task<bool> printScontrino(ViewContext& context, DocT doc, QList<DocR> rows) override;

private:
    QCoro::Task<bool> heldPrint();

    int m_pending = 0;
    int m_printed = 0;
};

// Holds every wait an action can pass through, so that the test sees the action reach each one in turn
// and decides when it goes on: the database's write transaction (held by the test, so that each
// transaction of the action waits behind it), the answers of the local peers (the ERP server, the label
// service), the printouts, and the dialogs and pages the action opens.
class ActionWaits : public QObject {
    Q_OBJECT
public:
    enum class Kind { Dialog, Server, Print, Database };
    struct Wait {
        Kind kind;
        QPointer<QWidget> dialog; // the dialog or page of a Dialog wait
    };

    ActionWaits(std::shared_ptr<SqliteConnection> db, QList<TestHttpPeer*> peers, QWidget* window);
    ~ActionWaits() override;

    // From now on every wait is held; the dialogs and pages shown now are not the action's.
    void hold();
    // The wait the action stands at, if any.
    std::optional<Wait> reached() const;
    // Lets the wait go; the dialog of a Dialog wait still shown is answered with `answer`.
    void release(const Wait& wait, const std::function<void(QWidget*)>& answer);
    // Takes the transaction again after a Database wait was let go, once the action's transaction began.
    void settle();
    // Lets everything go and holds nothing more.
    void stop();
    // The waiting or printing dialog shows: the action is under way although it stands at no wait.
    bool busy() const;

private:
    QCoro::Task<> takeTransaction();
    // The coroutines waiting for the write transaction to end.
    int transactionsWaiting() const;
    QList<QWidget*> dialogsShown() const;

    std::shared_ptr<SqliteConnection> m_db;
    QList<TestHttpPeer*> m_peers;
    QPointer<QWidget> m_window;
    std::shared_ptr<HeldPrints> m_prints = std::make_shared<HeldPrints>();
    std::unique_ptr<SqliteTransaction> m_transaction;
    bool m_holding = false;
    // The transaction is to be taken again (see settle()).
    bool m_retake = false;
    // Waiting for the transaction before the test held it, not the action's.
    int m_waitingBefore = 0;
    QList<QPointer<QWidget>> m_notTheAction;
    QList<QPointer<QWidget>> m_answered;
};

// An action that stores, sends or prints, as the close-at-every-wait test runs it.
struct PageAction {
    QString name;
    // Opens the page on what the action works on; gives the page.
    std::function<QWidget*()> open;
    // Starts the action as the user does.
    std::function<void(QWidget* page)> start;
    // Answers a dialog or page the action opened so that it goes on.
    std::function<void(QWidget* dialog)> answer;
    // What the action changes: rows of the database and requests the peers took, as text.
    std::function<QString()> outcome;
    // Leaves the page as the user does; by default through its back control (below).
    std::function<void(QWidget* page)> leave;
    // The back or close control of the page.
    std::function<QWidget*(QWidget* page)> backControl;
    // Puts the peers back as they were before the action; the database is put back by the test.
    std::function<void()> reset;
    // The waits the whole action passes through, in this order (others may come between): a run that
    // misses one never reached that part of the action, and fails.
    QList<ActionWaits::Kind> reaches;
};

// Runs the action once to its end, then again once per wait it passed through, leaving its page at that
// wait. After every run the outcome is either as before the action or as after the whole of it; a run
// whose page stayed refused leaving, one whose page went either completed or changed nothing.
void closeAtEveryWait(const PageAction& action, std::shared_ptr<SqliteConnection> db,
                      QList<TestHttpPeer*> peers, QWidget* window);
