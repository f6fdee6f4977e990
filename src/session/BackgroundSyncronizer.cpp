/*
 * Sends the records made on the device to the server, one kind after another, and then refreshes
 * the stock balances if that is allowed and due. Timer ticks and ForceSync both enter
 * _asyncProcess, which finishes the start-up if needed and runs one pass: _execution calls
 * sendList for each kind, and sendList calls sendEach. Since a stop or a new start can happen at
 * any co_await, the coroutines work on copies of the lists and compare m_generation before they
 * touch the shared flags.
 */
#include "session/BackgroundSyncronizer.h"

#include "api/OrvanePlusApi.h"
#include "core/AppErrors.h"
#include "core/AppEvents.h"
#include "core/Globals.h"
#include "core/OVDateUtils.h"
#include "core/UserMessage.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/ParamsLocal.h"
#include "data/ReadConnection.h"
#include "data/SqliteConnection.h"
#include "models/DocT.h"
#include "models/DocumentiSync.h"
#include "models/IncassiPagamenti.h"
#include "models/IncassiPagamentiSync.h"
#include "models/InvT.h"
#include "models/RilevazioniSync.h"
#include "models/Turni.h"
#include "models/TurniSync.h"
#include "session/DatabaseUpdater.h"
#include "session/UploadReader.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>

namespace {
// The map is taken by value, so the coroutine frame owns it for as long as the upload is awaited.
QCoro::Task<ApiCommandResult> documentoSend(UploadLedger& ledger, QVariantMap documento) {
    auto sending = OrvanePlusApi::documentoSend(ledger, std::move(documento));
    co_return co_await std::move(sending);
}

void logFailure(const char* what, std::exception_ptr failure) {
    qDebug().noquote() << what << OrvanePlusApi::describe(failure);
}

// What the synchroniser reads runs on a worker, through a connection of its own to the open company's
// database. DatabaseInvalidError when none is open.
std::shared_ptr<ReadConnection> openReader() {
    const auto open = OVMDatabase::dbEx();
    if (!open->isOpen())
        throw DatabaseInvalidError();
    return ReadConnection::open(open->fileName());
}
} // namespace

BackgroundSyncronizer& BackgroundSyncronizer::instance() {
    static BackgroundSyncronizer synchroniser;
    return synchroniser;
}

// Each call makes new lists, and their operations are matched by position. The order of the lists
// is the order of sending, and waitingRecord also relies on it to find the list that a result
// belongs to.
BackgroundSyncronizer::UploadLists BackgroundSyncronizer::makeUploadLists() {
    return {
        std::make_shared<UploadList>(UploadList::Operations{
            QStringLiteral("Errore durante l'invio dei documenti"), DocumentiSync::uploadQuery, documentoSend,
            DocT::setToPending, DocT::confirmSending, DocT::resetPending, DocT::resetPending,
            DocumentiSync::refusal, DocumentiSync::waitingRecord}),
        std::make_shared<UploadList>(UploadList::Operations{
            QStringLiteral("Errore durante l'invio delle rilevazioni"), RilevazioniSync::uploadQuery,
            OrvanePlusApi::rilevazioneSend, InvT::setToPending, InvT::confirmSending, InvT::resetPending,
            InvT::resetPending, RilevazioniSync::refusal, RilevazioniSync::waitingRecord}),
        std::make_shared<UploadList>(UploadList::Operations{
            QStringLiteral("Errore durante l'invio degli incassi/pagamenti"), IncassiPagamentiSync::uploadQuery,
            OrvanePlusApi::incassiPagamentiSend, IncassiPagamenti::setToPending,
            IncassiPagamenti::confirmSending, IncassiPagamenti::resetPending, IncassiPagamenti::resetPending,
            IncassiPagamentiSync::refusal, IncassiPagamentiSync::waitingRecord}),
        std::make_shared<UploadList>(UploadList::Operations{
            QStringLiteral("Errore durante l'invio dei turni"), TurniSync::uploadQuery, OrvanePlusApi::turniSend,
            Turni::setToPending, Turni::confirmSending, Turni::resetPending, Turni::resetPending,
            TurniSync::refusal, TurniSync::waitingRecord}),
    };
}

void BackgroundSyncronizer::start() {
    // DatabaseUpdater asks this check before an update that is not forced. Handing it over as a
    // function keeps that class from depending on this one.
    DatabaseUpdater::setPendingRecordsCheck(waitingRecord);
    instance()._startTimer();
}

void BackgroundSyncronizer::stop() {
    instance()._stopTimer();
}

QCoro::Task<bool> BackgroundSyncronizer::haveToSend() {
    auto finding = waitingRecord();
    co_return (co_await std::move(finding)).has_value();
}

// Works on lists of its own instead of m_lists, so it also answers while the synchroniser is
// stopped and m_lists is empty.
QCoro::Task<std::optional<QString>> BackgroundSyncronizer::waitingRecord() {
    const UploadLists lists = makeUploadLists();
    QList<UploadQuery> queries;
    for (const auto& list : lists)
        queries << list->query();
    auto finding = UploadReader::firstWaiting(openReader(), std::move(queries));
    const auto first = co_await std::move(finding);
    if (!first)
        co_return std::nullopt;
    // The queries were added in list order, so the index that comes back with the record also
    // picks its list: index 2 is the third query and the third list, the receipts and payments.
    co_return lists[first->first]->describeWaiting(first->second);
}

void BackgroundSyncronizer::_startTimer() {
    if (m_timer)
        return;
    m_ready = false;
    m_lists = makeUploadLists();
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(interval);
    connect(m_timer.get(), &QTimer::timeout, this, [this] { _asyncProcess(); });
    m_timer->start();
    _initEvents();
    // The task is not awaited: QCoro runs it at once up to its first suspension, and it carries on
    // by itself, catching the failures of its own steps.
    startUp(++m_generation);
}

void BackgroundSyncronizer::_stopTimer() {
    m_timer.reset();
    m_forceSync.cancel();
    // A pass still in flight belongs to the company being left: the next company starts afresh.
    ++m_generation;
    m_busy = false;
    m_starting = false;
    m_ready = false;
    // A pass in flight holds its own shared pointers, so the closed lists stay alive until it ends
    // even though m_lists is emptied here.
    for (const auto& list : m_lists)
        list->close();
    m_lists.clear();
}

// Start and stop both raise the generation. If a start takes number 1, a stop makes it 2 and the
// next start 3, so a coroutine that still carries 1 can tell that it is outdated.
bool BackgroundSyncronizer::isCurrent(int generation) const {
    return generation == m_generation && m_timer && m_timer->isActive();
}

QCoro::Task<> BackgroundSyncronizer::startUp(int generation) {
    // The object may be destroyed while the coroutine is suspended; the QPointer then turns null
    // and is tested before any member is used.
    const QPointer self(this);
    m_starting = true;
    bool started = false;
    try {
        // Nothing of the start-up can be stored while the database cannot be written.
        if (!OVMDatabase::retryWriting())
            throw UserMessage(OVMDatabase::writeRefusal().value_or(QString()));
        auto starting = onStart();
        co_await std::move(starting);
        started = true;
    } catch (...) {
        logFailure("Synchroniser start failed:", std::current_exception());
    }
    // An outdated start leaves the flags alone: _stopTimer has already cleared them, and a newer
    // start may have set them again.
    if (!self || !isCurrent(generation))
        co_return;
    m_starting = false;
    m_ready = started;
}

QCoro::Task<> BackgroundSyncronizer::onStart() {
    // Copied because a stop during one of the awaits clears m_lists, which would break the loop
    // below.
    const UploadLists lists = m_lists;
    auto ping = OrvanePlusApi::pingAndSwitch();
    // The ping comes before the resets. If it throws, no list is reset, startUp leaves m_ready
    // false and the next tick tries everything again.
    co_await std::move(ping);
    for (const auto& list : lists) {
        auto resetting = list->resetPending();
        co_await std::move(resetting);
    }
}

void BackgroundSyncronizer::_initEvents() {
    m_forceSync = eventbus().listen<ForceSync>(this, [this](const ForceSync&) { _asyncProcess(); });
}

QCoro::Task<> BackgroundSyncronizer::_asyncProcess() {
    if (m_busy || m_starting || !DatabaseUpdater::isIdle())
        co_return;
    const QPointer self(this);
    const int generation = m_generation;
    if (!m_ready) {
        auto starting = startUp(generation);
        co_await std::move(starting);
        // Everything is tested again because the wait may have changed it: the start-up may have
        // failed, the company may have been left, or another tick may have begun a pass or a
        // download.
        if (!self || !m_ready || generation != m_generation || m_busy || !DatabaseUpdater::isIdle())
            co_return;
    }
    // Nothing suspends between the last test of the flag and this line, so two calls on the same
    // thread cannot both begin a pass.
    m_busy = true;
    try {
        auto pass = _execution();
        co_await std::move(pass);
    } catch (...) {
        // The failure stops here, so the flag below is still cleared and the next tick can try
        // again.
        logFailure("Synchronisation:", std::current_exception());
    }
    if (!self)
        co_return;
    // After a stop the flag belongs to the passes of the next start.
    if (generation == m_generation)
        m_busy = false;
    Q_EMIT passFinished();
}

QCoro::Task<> BackgroundSyncronizer::_execution() {
    const QPointer self(this);
    const int generation = m_generation;
    const UploadLists lists = m_lists;
    // One connection serves all the lists of the pass. Opening it throws when no database is open,
    // which ends the pass before anything is marked.
    const std::shared_ptr<ReadConnection> db = openReader();
    for (const auto& list : lists) {
        auto sending = sendList(*list, db);
        // A kind that could not be sent completely ends the pass: the later kinds and the stock
        // refresh wait for the next one.
        if (!co_await std::move(sending))
            throw UserMessage(list->failureText());
    }
    // The uploads may have taken long, so the refresh begins only if the same start is still
    // running.
    if (!self || !isCurrent(generation) || !stockRefreshAllowed())
        co_return;
    auto refreshing = _receiveBackgroundData();
    co_await std::move(refreshing);
}

// The records go one at a time in list order; the first that the server refuses, or that cannot reach
// it, keeps the rest for the next pass.
QCoro::Task<bool> BackgroundSyncronizer::sendList(UploadList& list, std::shared_ptr<ReadConnection> db) {
    const UploadQuery query = list.query();
    auto reading = UploadReader::sendableIds(db, query);
    QList<qint64> ids = co_await std::move(reading);
    if (ids.isEmpty())
        co_return true;
    bool sent = true;
    // A catch block cannot contain co_await, so the exception is kept here, the clean-up is
    // awaited below, and only then is it thrown again.
    std::exception_ptr failure;
    // Declared outside the try so that finish can be awaited after a failure; it stays empty if
    // the marking itself failed.
    std::optional<UploadReader> reader;
    try {
        // What the marking took, read after it: a record deleted or changed meanwhile (the delete or the
        // change may have waited on the same long write as the marking) goes as it is then, or not at all;
        // one changed after the marking is queued again by its change. A failure after the marking (reading
        // the records) releases what it marked.
        auto marking = list.markPending(std::move(ids));
        QList<qint64> marked = co_await std::move(marking);
        reader.emplace(db, query, std::move(marked));
        auto sending = sendEach(list, *reader);
        sent = co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (reader) {
        auto finishing = reader->finish();
        co_await std::move(finishing);
    }
    // Runs after success, refusal and exception alike, so that records marked but not sent do not
    // stay marked.
    auto releasing = list.releaseUnsent();
    co_await std::move(releasing);
    if (failure)
        std::rethrow_exception(failure);
    co_return sent;
}

// A record this device refuses to send stays to send with its reason, and holds back nothing.
QCoro::Task<bool> BackgroundSyncronizer::sendEach(UploadList& list, UploadReader& reader) {
    for (;;) {
        auto reading = reader.next();
        const QList<QVariantMap> items = co_await std::move(reading);
        // The reader gives one chunk per call, and an empty chunk means that all the marked
        // records have been handled.
        if (items.isEmpty())
            co_return true;
        for (const QVariantMap& item : items) {
            auto refusing = list.refuseIfUnsendable(item);
            const std::optional<QString> refusal = co_await std::move(refusing);
            if (refusal) {
                qDebug().noquote() << "Upload not attempted:" << *refusal;
                continue;
            }
            auto sending = list.send(item);
            const ApiCommandResult result = co_await std::move(sending);
            if (!result.result) {
                qDebug().noquote() << "Upload refused:" << result.error_msg;
                // Leaves the rest of this chunk and the chunks not yet read; sendList then
                // releases them.
                co_return false;
            }
        }
    }
}

// Without open parameters the right cannot be known, and the refresh is refused.
bool BackgroundSyncronizer::stockRefreshAllowed() {
    const auto params = Params::current();
    return params && !params->rights.articoli_hide_saldimag;
}

bool BackgroundSyncronizer::stockRefreshDue(const ParamsLocal& local) {
    // Balances that were never refreshed are due at once; the test for a missing time must come
    // first because the second half dereferences it.
    return !local.updateDataSaldiMag || OVDateUtils::addMinute(*local.updateDataSaldiMag) < OVDateTime::now();
}

QCoro::Task<bool> BackgroundSyncronizer::_receiveBackgroundData() {
    const auto local = ParamsLocal::current();
    if (!local || !stockRefreshDue(*local))
        co_return false;
    // Kept to tell, after the download, whether the same database is still open.
    const auto database = OVMDatabase::db();
    globals().setBackgroundSyncRunning(true);
    qDebug() << "Receiving Background Data...";
    QElapsedTimer stopwatch;
    stopwatch.start();
    bool received = false;
    try {
        // Throws when another download or merge is running; the catch below treats that like any
        // other failed refresh.
        auto fetching = DatabaseUpdater::fetchAndSync(true, local->syncVersionSaldiMag);
        co_await std::move(fetching);
        received = true;
    } catch (...) {
        logFailure("Stock refresh failed:", std::current_exception());
    }
    qDebug().noquote() << "Receiving Background Data executed in" << stopwatch.elapsed() << "ms";
    // Reached after a failure too, since the catch above lets nothing through; otherwise the
    // global flag would stay set.
    globals().setBackgroundSyncRunning(false);
    // A failed refresh waits five minutes too; a company left meanwhile is not touched.
    if (const auto current = ParamsLocal::current(); !received && current && OVMDatabase::db() == database) {
        auto touching = current->touchUpdateDataSaldiMag();
        co_await std::move(touching);
    }
    co_return received;
}
