/*
 * Checks what a start does when the data folder's lock file names another computer: the question
 * shown, the buttons and keys that answer it, and whether the lock changes hands. The fixture
 * writes the left lock first, tryLock reports it as held elsewhere, and DataFolderPrompt::answer
 * starts a task that shows a message box. The test must act on the box while that task is pending
 * and only then wait for it; its bool tells whether this run holds the folder. Comparing the
 * file's bytes before and after shows that a refusal left it untouched.
 */
#include "app/DataFolderPrompt.h"
#include "data/OVMDatabase.h"
#include "support/LeftLockFile.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"
#include "support/ui/UserDriver.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSysInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {
// Compared as a whole, so the computer name, date and time must match what the fixture writes:
// QDate(2024, 3, 12) and QTime(9, 41) read as 12/03/2024 and 09:41.
const QString question =
    "La cartella dati di Orvane Mobile risulta in uso sul computer \"PC-MAGAZZINO\" dal 12/03/2024 alle "
    "09:41.\n"
    "Se su quel computer l'applicazione non è aperta (per esempio perché si è chiusa per un errore), puoi "
    "prendere in carico la cartella dati e continuare su questo computer.\n"
    "Confermi che Orvane Mobile non è in esecuzione sul computer \"PC-MAGAZZINO\"?";

// The data folder is shared with the computer "PC-MAGAZZINO", where a copy ended without letting go of
// its lock at 9:41 of 12 March 2024.
class DataFolderPromptTest : public ::testing::Test {
protected:
    // The folder must exist before the file can be written in it. lockFile is already set here,
    // although declared last, because member initialisers run before the constructor's body.
    DataFolderPromptTest() {
        QDir().mkpath(OVMDatabase::dbPath());
        LeftLockFile::write(lockFile, QStringLiteral("PC-MAGAZZINO"),
                            QDateTime(QDate(2024, 3, 12), QTime(9, 41)));
    }

    // The message shown, once it shows.
    static QMessageBox* shownMessage() {
        // Stays null if no box appears before the wait gives up, so callers have to check the
        // result.
        QMessageBox* shown = nullptr;
        processEventsUntil([&shown] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* message = qobject_cast<QMessageBox*>(widget); message && message->isVisible())
                    shown = message;
            }
            return shown != nullptr;
        });
        return shown;
    }

    // Answers each message shown with the next button, noting its text; whether this run holds the
    // folder at the end.
    static bool answered(DataFolderLock& lock, const QStringList& buttons, QStringList* texts) {
        const DataFolderLock::Outcome outcome = lock.tryLock();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns bool.
        EXPECT_EQ(outcome, DataFolderLock::Outcome::HeldByOtherComputer);
        // Started but not yet waited for: waiting here would block, since the buttons that end the
        // task are clicked in the loop below.
        auto answering = DataFolderPrompt::answer(lock, outcome);
        for (const QString& button : buttons) {
            // A QPointer turns null if the box is deleted once answered, which keeps the checks
            // after the click valid.
            const QPointer<QMessageBox> message = shownMessage();
            if (!message) {
                ADD_FAILURE() << "no message for " << button.toStdString();
                break;
            }
            *texts << message->text();
            // Without the button the box is closed anyway, so that the task can end and the final
            // wait does not hang on an open message.
            if (!UserDriver::click(button))
                message->reject();
            // The old box must be gone before the next round, or shownMessage could return it
            // again instead of the message that follows.
            processEventsUntil([&message] { return !message || !message->isVisible(); });
        }
        return waitForTask(std::move(answering));
    }

    // An unreadable or missing file gives an empty array, which differs from the content of the
    // left lock.
    static QByteArray content(const QString& file) {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }

    const QString lockFile = QDir(OVMDatabase::dbPath()).filePath(QStringLiteral("orvane-mobile.lock"));
};
} // namespace

TEST_F(DataFolderPromptTest, ALockOfAnotherComputerSaysWhichAndSinceWhenAndIsTakenOverOnceConfirmed) {
    DataFolderLock lock;
    QStringList texts;

    EXPECT_TRUE(answered(lock, {DataFolderPrompt::takeOverButton}, &texts));

    EXPECT_EQ(texts, QStringList{question});
    qint64 process = 0;
    QString computer, application;
    // A second QLockFile only reads the file's details and does not take the lock. It is read
    // while lock is still in scope, so the entry of this run is there to be found.
    ASSERT_TRUE(QLockFile(lockFile).getLockInfo(&process, &computer, &application));
    EXPECT_EQ(process, QCoreApplication::applicationPid());
    EXPECT_EQ(computer, QSysInfo::machineHostName());
}

TEST_F(DataFolderPromptTest, WithoutTheConfirmationTheLockOfAnotherComputerStays) {
    // Read before tryLock, so the comparison at the end covers the attempt as well as the answer.
    const QByteArray left = content(lockFile);
    DataFolderLock lock;
    QStringList texts;

    EXPECT_FALSE(answered(lock, {DataFolderPrompt::quitButton}, &texts));

    EXPECT_EQ(texts, QStringList{question});
    EXPECT_EQ(content(lockFile), left);
}

TEST_F(DataFolderPromptTest, NeitherReturnNorEscapeTakesTheFolderOver) {
    const QByteArray left = content(lockFile);
    // Both keys can start from the same left lock because the first refusal leaves the file as it
    // was.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        DataFolderLock lock;
        const DataFolderLock::Outcome outcome = lock.tryLock();
        ASSERT_EQ(outcome, DataFolderLock::Outcome::HeldByOtherComputer);
        auto answering = DataFolderPrompt::answer(lock, outcome);
        const QPointer<QMessageBox> message = shownMessage();
        ASSERT_NE(message, nullptr);
        // focusWidget returns null while no window of the application is active, so the box is
        // activated before the key is sent.
        QApplication::setActiveWindow(message);
        // Straight to the focused button: once the box has closed no window is left to take the key's
        // release.
        QTest::keyClick(QApplication::focusWidget(), key);

        EXPECT_FALSE(waitForTask(std::move(answering)));
        EXPECT_EQ(content(lockFile), left);
    }
}

// The user was wrong: the copy on the other computer still runs and holds the file it locked.
TEST_F(DataFolderPromptTest, ALockStillHeldOnTheOtherComputerIsNotTakenOver) {
    const QByteArray left = content(lockFile);
    QProcess otherComputer;
    // The flock command runs its shell command only once it has the lock, so the word "held" on
    // its output proves that the file is locked. The sleep then keeps the lock while the test goes
    // on.
    otherComputer.start(QStringLiteral("flock"),
                        {lockFile, QStringLiteral("-c"), QStringLiteral("echo held; sleep 30")});
    ASSERT_TRUE(otherComputer.waitForReadyRead());
    DataFolderLock lock;
    QStringList texts;

    // Two messages are answered in turn: the question with the take-over button, then the notice
    // that the folder is still in use with OK.
    EXPECT_FALSE(answered(lock, {DataFolderPrompt::takeOverButton, QStringLiteral("OK")}, &texts));

    EXPECT_EQ(texts,
              (QStringList{question, "Non è stato possibile prendere in carico la cartella dati: risulta "
                                     "ancora in uso sul computer \"PC-MAGAZZINO\".\n"
                                     "Chiudi Orvane Mobile su quel computer, poi avvia di nuovo "
                                     "l'applicazione."}));
    EXPECT_EQ(content(lockFile), left);
    otherComputer.kill();
    otherComputer.waitForFinished();
}
