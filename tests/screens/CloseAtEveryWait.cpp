/*
 * Runs a page's action against held waits: dialogs, answers of local HTTP peers, printouts and the
 * database's write transaction. closeAtEveryWait() runs the action whole once to learn its outcome
 * and its number of waits, then restores the database and repeats it, leaving the page one wait
 * later each time. Within a run, nextWait() spins the event loop until ActionWaits reports a wait,
 * the page is left if its turn has come, and release() lets that wait go. Holding has to begin
 * after the page is open and end before the final outcome is read, which the scope of ActionWaits
 * in runOnce() ensures.
 */
#include "CloseAtEveryWait.h"

#include "DialogDriver.h"
#include "ScreenWindow.h"
#include "core/SignalWait.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/DocR.h"
#include "models/DocT.h"
#include "models/IncassiPagamenti.h"
#include "models/RiepilogoIVA.h"
#include "shell/OverlayRoute.h"
#include "support/DatabaseSnapshot.h"
#include "support/TestEnvironment.h"
#include "support/TestHttpPeer.h"
#include "widgets/BarrierDialog.h"
#include "widgets/DownloadProgressDialog.h"
#include "widgets/PrintWaitDialog.h"
#include "widgets/WaitingDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

QCoro::Task<bool> HeldPrints::heldPrint() {
    // QCoro tasks start at once, so the printout already counts as pending when the caller gets
    // its task, and reached() sees it at the next poll.
    ++m_pending;
    SignalWait releasing(this, &HeldPrints::released);
    co_await releasing;
    --m_pending;
    ++m_printed;
    co_return true;
}

QCoro::Task<bool> HeldPrints::printRicevutaIncasso(ViewContext&, IncassiPagamenti) {
    return heldPrint();
}

QCoro::Task<bool> HeldPrints::printDocumento(ViewContext&, PrinterType, DocT, QList<DocR>,
                                             QList<RiepilogoIVA>) {
    return heldPrint();
}

QCoro::Task<bool> HeldPrints::printScontrino(ViewContext&, DocT, QList<DocR>) {
    return heldPrint();
}

ActionWaits::ActionWaits(std::shared_ptr<SqliteConnection> db, QList<TestHttpPeer*> peers, QWidget* window)
    : m_db(std::move(db)), m_peers(std::move(peers)), m_window(window) {}

int ActionWaits::transactionsWaiting() const {
    // With 1 waiter from before hold() and 3 now, 2 are new. The test's own request can be among
    // them while it is queued, which is why reached() also checks m_transaction.
    return m_db->writersWaiting() - m_waitingBefore;
}

ActionWaits::~ActionWaits() {
    stop();
}

void ActionWaits::hold() {
    // What shows already belongs to the set-up, such as the page itself when it is an overlay, and
    // must not be reported as a wait.
    for (QWidget* dialog : dialogsShown())
        m_notTheAction << dialog;
    m_holding = true;
    // m_waitingBefore is still 0 here, so this stores the plain count. It is read before
    // takeTransaction(), whose own request could otherwise be counted in.
    m_waitingBefore = transactionsWaiting();
    for (TestHttpPeer* peer : std::as_const(m_peers))
        peer->setHoldingAnswers(true);
    RecordPrints::install(m_prints);
    static_cast<void>(takeTransaction());
}

QCoro::Task<> ActionWaits::takeTransaction() {
    // By the time the transaction comes, this object may be gone or stopped. The local transaction
    // is then dropped as the coroutine ends, instead of being held on after stop().
    QPointer<ActionWaits> self(this);
    auto taking = m_db->transaction();
    std::unique_ptr<SqliteTransaction> transaction = co_await std::move(taking);
    if (self && m_holding)
        m_transaction = std::move(transaction);
}

QList<QWidget*> ActionWaits::dialogsShown() const {
    QList<QWidget*> shown;
    if (!m_window)
        return shown;
    for (BarrierDialog* dialog : m_window->findChildren<BarrierDialog*>()) {
        const bool progress = qobject_cast<WaitingDialog*>(dialog) ||
                              qobject_cast<PrintWaitDialog*>(dialog) ||
                              qobject_cast<DownloadProgressDialog*>(dialog);
        if (dialog->isVisible() && !progress)
            shown << dialog;
    }
    // A route is represented by its page, as that is what the answer callback acts on.
    for (OverlayRoute* route : m_window->findChildren<OverlayRoute*>())
        if (route->isVisible())
            shown << route->page();
    return shown;
}

std::optional<ActionWaits::Wait> ActionWaits::reached() const {
    if (!m_holding)
        return std::nullopt;
    // An answered dialog can stay visible while it closes and would be reported again without
    // m_answered. Both lists hold QPointers, which go null on deletion, so a new dialog at a
    // reused address is not mistaken for an old one.
    for (QWidget* dialog : dialogsShown())
        if (!m_notTheAction.contains(dialog) && !m_answered.contains(dialog))
            return Wait{Kind::Dialog, dialog};
    for (TestHttpPeer* peer : m_peers)
        if (peer->heldAnswers() > 0)
            return Wait{Kind::Server, {}};
    if (m_prints->pending() > 0)
        return Wait{Kind::Print, {}};
    // While the test holds the transaction, whoever waits for it is the action.
    if (m_transaction && transactionsWaiting() > 0)
        return Wait{Kind::Database, {}};
    return std::nullopt;
}

void ActionWaits::release(const Wait& wait, const std::function<void(QWidget*)>& answer) {
    switch (wait.kind) {
    case Kind::Dialog:
        // Leaving the page may have closed the dialog since reached() reported it; then there is
        // nothing to answer.
        if (wait.dialog && wait.dialog->isVisible()) {
            m_answered << wait.dialog;
            answer(wait.dialog);
        }
        break;
    case Kind::Server:
        for (TestHttpPeer* peer : std::as_const(m_peers))
            peer->releaseAnswers();
        break;
    case Kind::Print:
        m_prints->releaseAll();
        break;
    case Kind::Database:
        // The waiting transactions of the action begin as the test's ends; the test asks again once they
        // have (see settle()), so that it waits behind them instead of taking the transaction first.
        m_transaction.reset();
        m_retake = m_holding;
        break;
    }
}

void ActionWaits::stop() {
    if (!m_holding)
        return;
    // Cleared first, so that a takeTransaction() still queued gives up what it gets instead of
    // storing it.
    m_holding = false;
    m_retake = false;
    m_transaction.reset();
    for (TestHttpPeer* peer : std::as_const(m_peers)) {
        peer->setHoldingAnswers(false);
        peer->releaseAnswers();
    }
    m_prints->releaseAll();
    RecordPrints::install(nullptr);
}

void ActionWaits::settle() {
    if (!m_retake || m_transaction)
        return;
    // Either the action's transaction has begun or nobody queues any more; until then each poll
    // checks again. The flag is cleared before asking, so that further polls do not queue a second
    // request.
    if (m_db->inTransaction() || transactionsWaiting() == 0) {
        m_retake = false;
        static_cast<void>(takeTransaction());
    }
}

bool ActionWaits::busy() const {
    if (!m_window)
        return false;
    for (BarrierDialog* dialog : m_window->findChildren<BarrierDialog*>())
        if (dialog->isVisible() &&
            (qobject_cast<WaitingDialog*>(dialog) || qobject_cast<PrintWaitDialog*>(dialog)))
            return true;
    return false;
}

namespace {
// Quiet this long, with no waiting dialog, the action has ended.
constexpr auto quietEnd = 500ms;
constexpr auto longest = 20s;
// More waits than any action passes through: one that keeps waiting is stuck.
constexpr int mostWaits = 40;
// Long enough for a page that was left to slide away and be deleted.
constexpr auto pageGone = 450ms;

struct Run {
    QString before;
    QString after;
    int waits = 0;
    // The waits passed through, in order: the dialogs by class, then server, print and database waits.
    QStringList passed;
    QList<ActionWaits::Kind> kinds;
    bool left = false; // the page went when it was left
};

QString describe(const ActionWaits::Wait& wait) {
    switch (wait.kind) {
    case ActionWaits::Kind::Dialog:
        // The page may be left between reaching the wait and describing it, and the dialog can be
        // deleted with it.
        if (!wait.dialog)
            return QStringLiteral("dialog");
        return QString::fromLatin1(wait.dialog->metaObject()->className()) + u'(' +
               DialogDriver::shownTexts(wait.dialog).simplified() + u')';
    case ActionWaits::Kind::Server:
        return QStringLiteral("server");
    case ActionWaits::Kind::Print:
        return QStringLiteral("print");
    case ActionWaits::Kind::Database:
        return QStringLiteral("database");
    }
    return {};
}

// Lets the action go on until it stands at a wait, or has ended.
std::optional<ActionWaits::Wait> nextWait(ActionWaits& waits) {
    QElapsedTimer running;
    running.start();
    QElapsedTimer quiet;
    quiet.start();
    // The action has ended after 500 ms without a wait or a busy dialog. A busy dialog restarts
    // that time but not the 20 s limit, so an action stuck behind one still ends in a failure.
    while (running.elapsed() < std::chrono::milliseconds(longest).count()) {
        processEventsFor(10ms);
        // Goes before reached(), which reports a Database wait only while the test has the
        // transaction.
        waits.settle();
        if (auto wait = waits.reached())
            return wait;
        if (waits.busy())
            quiet.restart();
        else if (quiet.elapsed() >= quietEnd.count())
            return std::nullopt;
    }
    ADD_FAILURE() << "The action did not end";
    return std::nullopt;
}

// The user's ways of leaving a page: Escape where the keyboard focus is and a tap on the back control where
// it is seen; then the key and the tap that reach the back control although a dialog covers it, as when
// the focus has moved behind the dialog.
void leavePage(const PageAction& action, QWidget* page) {
    if (action.leave) {
        action.leave(page);
        return;
    }
    // Kept as a QPointer and tested before each use, because each of these steps may delete the
    // page along with its control.
    const QPointer<QWidget> back = action.backControl ? action.backControl(page) : nullptr;
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : page, Qt::Key_Escape);
    processEventsFor(50ms);
    if (back)
        ScreenWindow::tapWhereSeen(back);
    if (back)
        QTest::keyClick(back, Qt::Key_Escape);
    if (back)
        QTest::mouseClick(back, Qt::LeftButton);
}

// Closes what the run left open, so that the next one starts on the bare window.
void closePages(QWidget* window) {
    for (BarrierDialog* dialog : window->findChildren<BarrierDialog*>())
        if (dialog->isVisible() && !qobject_cast<WaitingDialog*>(dialog))
            dialog->reject();
    for (OverlayRoute* route : window->findChildren<OverlayRoute*>(Qt::FindDirectChildrenOnly))
        route->close({});
    EXPECT_TRUE(processEventsUntil([window] { return window->findChildren<OverlayRoute*>().isEmpty(); }))
        << "A page is still held after its action ended";
    processEventsFor(100ms);
}

Run runOnce(const PageAction& action, const std::shared_ptr<SqliteConnection>& db,
            const QList<TestHttpPeer*>& peers, QWidget* window, int leaveAt) {
    Run run;
    if (action.reset)
        action.reset();
    for (TestHttpPeer* peer : peers)
        peer->clearRequests();
    const QPointer<QWidget> page = action.open();
    processEventsFor(300ms);
    // Read once the page has settled and before the action starts, so that what opening the page
    // changes is not put down to the action.
    run.before = action.outcome();
    {
        ActionWaits waits(db, peers, window);
        waits.hold();
        action.start(page);
        while (const std::optional<ActionWaits::Wait> wait = nextWait(waits)) {
            // Waits count from 0, so a leaveAt of -1 matches none and the run goes to its end.
            // After the page is left the wait is still released below, which shows what the action
            // does with its page gone.
            if (run.waits == leaveAt && page) {
                leavePage(action, page);
                processEventsFor(pageGone);
                run.left = !page;
            }
            run.passed << describe(*wait);
            run.kinds << wait->kind;
            waits.release(*wait, action.answer);
            if (++run.waits > mostWaits) {
                ADD_FAILURE() << "The action keeps waiting";
                break;
            }
        }
    }
    processEventsFor(300ms);
    run.after = action.outcome();
    closePages(window);
    return run;
}
} // namespace

void closeAtEveryWait(const PageAction& action, std::shared_ptr<SqliteConnection> db,
                      QList<TestHttpPeer*> peers, QWidget* window) {
    SCOPED_TRACE(action.name.toStdString());
    DatabaseSnapshot snapshot(*db);
    const Run whole = runOnce(action, db, peers, window, -1);
    ASSERT_NE(whole.after, whole.before) << "The action changed nothing: " << whole.after.toStdString()
                                         << "\nwaits: " << whole.passed.join(' ').toStdString();
    ASSERT_GT(whole.waits, 0);
    // Finds reaches as a subsequence of the kinds. For {Dialog, Database, Print}, the kinds
    // Dialog, Dialog, Database, Print move next to 1, 1, 2, 3, which is the size. Extra waits are
    // passed over; a missing or misplaced one leaves next short.
    qsizetype next = 0;
    for (const ActionWaits::Kind kind : whole.kinds)
        if (next < action.reaches.size() && kind == action.reaches.at(next))
            ++next;
    ASSERT_EQ(next, action.reaches.size())
        << "The action did not reach all its waits: " << whole.passed.join(' ').toStdString();
    // A whole run with 3 waits is followed by 3 more runs, left at 0, 1 and 2.
    for (int at = 0; at < whole.waits; ++at) {
        SCOPED_TRACE("left at wait " + std::to_string(at) + ": " + whole.passed.value(at).toStdString());
        snapshot.restore();
        const Run run = runOnce(action, db, peers, window, at);
        EXPECT_EQ(run.before, whole.before);
        // Any third outcome is an action done by half, for example a row changed without the
        // request that goes with it.
        EXPECT_TRUE(run.after == run.before || run.after == whole.after)
            << (run.left ? "The page went. " : "The page stayed. ") << "before: " << run.before.toStdString()
            << "\nafter: " << run.after.toStdString() << "\nwhole action: " << whole.after.toStdString()
            << "\nwaits: " << whole.passed.join(' ').toStdString();
    }
    snapshot.restore();
}
