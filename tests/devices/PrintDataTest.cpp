/*
 * Checks how a text job travels to a Bluetooth printer: cut into chunks, with a pause after each,
 * behind a busy dialog, and with a toast when it fails. The tests may set switches on the
 * fixture's channel, then call print(), which waits for the task to end, and read what the channel
 * and the view context recorded. SetUp loads the printer parameters, so a test that needs the
 * other dialect loads them again before printing.
 */
#include "PrinterFixture.h"
#include "devices/PrinterBT.h"
#include "devices/Tessilink.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {
const QString connectFailure = QStringLiteral("Impossibile connettersi al dispositivo di stampa");
const QString printFailure = QStringLiteral("Si è verificato un errore durante la stampa");

// What an ESC/POS printer is sent on opening, before any job.
const QStringList escPosOpening = {QStringLiteral("\x1b@"), QStringLiteral("\x1bS"),
                                   QStringLiteral("\x1b\x32"), QStringLiteral("\x1b!") + QChar(0x00)};

class PrintData : public PrinterFixture {
protected:
    void SetUp() override {
        PrinterFixture::SetUp();
        loadParams();
    }

    bool print(const QString& job) { return waitForTask(PrinterBT::printData(context, job)); }

    QStringList toastTexts() const {
        QStringList texts;
        for (const auto& toast : context.toasts)
            texts << toast.text;
        return texts;
    }

    // The job's chunks: what was sent after the opening commands.
    QStringList jobChunks() const { return channel->sentTexts().mid(escPosOpening.size()); }

    ScriptedViewContext context;
};
} // namespace

TEST_F(PrintData, HundredCharactersGoInOneChunk) {
    const QString job(100, 'a');
    EXPECT_TRUE(print(job));
    EXPECT_EQ(channel->sentTexts(), escPosOpening + QStringList{job});
    EXPECT_TRUE(context.toasts.empty());
}

TEST_F(PrintData, LongerJobsGoInChunksOfHundredWithAPauseAfterEach) {
    const QString job = QString(100, 'a') + QStringLiteral("b");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(print(job));
    ASSERT_EQ(jobChunks(), QStringList({QString(100, 'a'), QStringLiteral("b")}));
    const auto& chunks = channel->chunks;
    // The two job chunks are the last ones recorded, behind the opening commands. Both time checks
    // are lower bounds, because a slow machine can lengthen the pauses but not shorten them.
    const auto& first = chunks[chunks.size() - 2];
    const auto& last = chunks.back();
    EXPECT_GE(last.arrived - first.arrived, 100ms);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms)
        << "the last chunk is followed by a pause too";
}

TEST_F(PrintData, DialogShowsConnectingThenPrintingAndCloses) {
    EXPECT_TRUE(print(QStringLiteral("x")));
    ASSERT_EQ(context.busyDialogs.size(), 1u);
    const auto& dialog = *context.busyDialogs.front();
    EXPECT_EQ(dialog.title, "Stampa in corso...");
    EXPECT_EQ(dialog.messages, QStringList({"Connessione alla stampante in corso...", "Stampa in corso..."}));
    EXPECT_FALSE(dialog.open);
}

TEST_F(PrintData, RefusedChunkStopsTheJob) {
    for (const std::optional<bool> refusal : {std::optional<bool>(false), std::optional<bool>()}) {
        // The channel and the context live through both rounds, so their records are emptied
        // first. The dialogs are not, which is why the newest one is read with back().
        channel->calls.clear();
        channel->chunks.clear();
        context.toasts.clear();
        // Four opening commands make this 6, the job's second chunk. Of the 250 characters two
        // chunks of 100 are recorded, the refused one included, and the last 50 are not sent.
        channel->refuseSend = static_cast<int>(escPosOpening.size()) + 2;
        channel->refusal = refusal;
        EXPECT_FALSE(print(QString(250, 'a')));
        EXPECT_EQ(jobChunks(), QStringList({QString(100, 'a'), QString(100, 'a')}));
        EXPECT_EQ(toastTexts(), QStringList{printFailure});
        EXPECT_EQ(channel->calls.last(), "close");
        EXPECT_FALSE(context.busyDialogs.back()->open);
    }
}

TEST_F(PrintData, EmptyJobSucceedsWithoutChunks) {
    EXPECT_TRUE(print(QString()));
    EXPECT_EQ(channel->sentTexts(), escPosOpening);
    EXPECT_EQ(channel->calls.last(), "close");
}

TEST_F(PrintData, FailedConnectionIsShownAndClosed) {
    channel->throwOnConnect = true;
    EXPECT_FALSE(print(QStringLiteral("x")));
    EXPECT_TRUE(channel->chunks.empty());
    EXPECT_EQ(toastTexts(), QStringList{connectFailure});
    EXPECT_EQ(channel->calls, QStringList({"connect:00:11:22:33:44:55", "close"}));
    EXPECT_FALSE(context.busyDialogs.back()->open);
}

TEST_F(PrintData, WithoutAChannelNothingIsPrinted) {
    Tessilink::install(nullptr);
    EXPECT_FALSE(print(QStringLiteral("x")));
    EXPECT_EQ(toastTexts(), QStringList{connectFailure});
}

TEST_F(PrintData, UnansweredConnectionStillSendsTheJob) {
    // No answer is neither a refusal nor an exception. The whole list is compared below, because
    // jobChunks() would drop the first four texts and, with no opening commands, the job with
    // them.
    channel->connectAnswer = std::nullopt;
    EXPECT_TRUE(print(QStringLiteral("x")));
    EXPECT_EQ(channel->sentTexts(), QStringList{"x"}) << "no opening commands";
    EXPECT_EQ(channel->calls.last(), "close");
}

TEST_F(PrintData, CpclJobTravelsInsideItsPage) {
    loadParams({}, true);
    // The page commands take 17 + 19 characters before the job and 15 after it, so 49 more make
    // exactly 100 and the page still fits in one chunk.
    const QString job(49, 'x');
    EXPECT_TRUE(print(job));
    const QString page = "! U1 BEGIN-PAGE\r\n! U1 SETLP 7 0 24\r\n" + job + "! U1 END-PAGE\r\n";
    EXPECT_EQ(channel->sentTexts(), QStringList({page}));
}
