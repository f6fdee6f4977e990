#pragma once

#include "core/EventBus.h"
#include "session/UploadList.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class ParamsLocal;
class ReadConnection;
class UploadReader;

// Uploads the records made on the device and keeps the local stock balances fresh while a company is
// open. A pass runs every 30 seconds and on ForceSync; it is dropped, not queued, while another pass,
// the start-up steps or a data download run. Start-up steps that failed (the company's database could
// not be written) are tried again at the next tick or ForceSync, the database opened again once it can be
// written, and the pass follows when they succeed. What a pass sends is read and built on a worker, a chunk
// at a time (UploadReader), so the interface never waits for it however many records wait. Nothing is shown
// to the user: each upload's outcome is stored on its record and every other failure goes to the debug
// console.
class BackgroundSyncronizer : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds interval{30};

    // The one instance of the run, made on first use.
    static BackgroundSyncronizer& instance();

    // Nothing while already started.
    static void start();
    // A pass in flight ends after its current upload, whose outcome is then not recorded.
    static void stop();
    // Whether a record waits to be sent or is being sent.
    static QCoro::Task<bool> haveToSend();
    // The first of them, in sending order, as the user knows it, with why it has not gone when that is
    // known (UploadList::describeWaiting); none when no record waits. Only that record is read, on a
    // worker.
    static QCoro::Task<std::optional<QString>> waitingRecord();

    // The start-up steps: a ping that may switch the address and the reset of uploads a previous run
    // left unfinished.
    QCoro::Task<> onStart();

    bool isReady() const { return m_ready; }
    bool isBusy() const { return m_busy; }

Q_SIGNALS:
    // A pass has ended, whatever its outcome.
    void passFinished();

private:
    using UploadLists = std::vector<std::shared_ptr<UploadList>>;

    BackgroundSyncronizer() = default;

    // The kinds of record, in sending order.
    static UploadLists makeUploadLists();

    void _startTimer();
    void _stopTimer();
    // Whether the start of that generation is still the running one.
    bool isCurrent(int generation) const;
    QCoro::Task<> startUp(int generation);
    void _initEvents();
    QCoro::Task<> _asyncProcess();
    QCoro::Task<> _execution();
    static QCoro::Task<bool> sendList(UploadList& list, std::shared_ptr<ReadConnection> db);
    static QCoro::Task<bool> sendEach(UploadList& list, UploadReader& reader);
    static bool stockRefreshAllowed();
    static bool stockRefreshDue(const ParamsLocal& local);
    static QCoro::Task<bool> _receiveBackgroundData();

    std::unique_ptr<QTimer> m_timer;
    EventSubscription m_forceSync;
    UploadLists m_lists;
    int m_generation = 0;
    bool m_busy = false;
    bool m_starting = false;
    bool m_ready = false;
};
