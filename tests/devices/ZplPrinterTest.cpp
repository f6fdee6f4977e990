/*
 * Checks where a label's top offset is inserted into ZPL text, and that a print job arrives
 * complete or fails with one user message. Jobs go to a ZplPrinterPeer in the same process, so
 * waiting must keep the event loop running.
 */
#include "devices/ZplPrinter.h"

#include "core/UserMessage.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "support/ZplPrinterPeer.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
const QString printFailed = QStringLiteral("Si è verificato un problema durante la stampa dall'etichetta");

// Turns the outcome into text so that one loop can compare several addresses; an exception of
// another type passes through and fails the test.
QString failureOf(const QString& address) {
    try {
        waitForTask(ZplPrinter::print(address, "^XA\n^XZ\n", 500ms));
    } catch (const UserMessage& e) {
        return e.text();
    }
    return QStringLiteral("no failure");
}
} // namespace

TEST(ZplPrinterTest, TheLabelTopGoesRightAfterTheFirstStartOnly) {
    struct Case {
        QString zpl;
        QString expected;
    };
    // Only the first "^XA" line gains "^LT40", even behind another command; a "^XA" with no line
    // break after it leaves the text unchanged.
    const QList<Case> cases{
        {"^XA\n^FDa^FS\n^XZ\n^XA\n^XZ\n", "^XA\n^LT40\n^FDa^FS\n^XZ\n^XA\n^XZ\n"},
        {"~SD15\n^XA\n^XZ\n", "~SD15\n^XA\n^LT40\n^XZ\n"},
        {"^XA^FDa^FS^XZ", "^XA^FDa^FS^XZ"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZplPrinter::withLabelTop(c.zpl, 40), c.expected) << c.zpl.toStdString();
}

TEST(ZplPrinterTest, ThePrinterReceivesTheLabelWhole) {
    ZplPrinterPeer printer;
    QString label = QStringLiteral("^XA\n^LT40\n");
    label += QString(20000, QLatin1Char('x')) + QStringLiteral("\n^XZ\n");

    waitForTask(ZplPrinter::print(printer.address(), label));

    // The end of the print task does not show that the peer has read the job.
    ASSERT_TRUE(processEventsUntil([&] { return !printer.received.isEmpty(); }));
    EXPECT_EQ(printer.received, QList<QByteArray>{label.toUtf8()});
}

TEST(ZplPrinterTest, AnUnreachableOrMissingPrinterReadsAsThePrintProblem) {
    // Leaving the block destroys the peer, which leaves its port with no listener.
    quint16 closedPort = 0;
    {
        ZplPrinterPeer gone;
        closedPort = gone.serverPort();
    }
    for (const QString& address :
         {QStringLiteral("127.0.0.1:%1").arg(closedPort), QString(), QStringLiteral("127.0.0.1:x")})
        EXPECT_EQ(failureOf(address), printFailed) << address.toStdString();
}
