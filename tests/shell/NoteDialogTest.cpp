/*
 * Drives NoteDialog by keys, clicks and scans and checks its answer: the edited text when it is
 * confirmed, nothing when it is left in another way. open launches the dialog's task over the
 * fixture's window and waits for its field to take the focus; after the test has acted, closed
 * waits for the task to end, and only then is the answer read.
 */
#include "shell/NoteDialog.h"

#include "DialogDriver.h"
#include "support/RecordedSounds.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
class NoteDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(400, 700);
        window.show();
        // A widget gets the keyboard focus only in the active window, and open waits for the field
        // to have it.
        QApplication::setActiveWindow(&window);
    }
    // Each call replaces answer with the outcome of the new dialog. The result is null only when
    // no dialog appeared; one whose field never took the focus is still returned once the wait
    // runs out.
    NoteDialog* open(const QString& note) {
        answer = launch(NoteDialog::show(&window, note));
        NoteDialog* page = nullptr;
        processEventsUntil([&] {
            page = window.findChild<NoteDialog*>();
            return page && page->field()->hasFocus();
        });
        return page;
    }
    bool closed() {
        return processEventsUntil([&] { return answer->done; });
    }

    QWidget window;
    std::shared_ptr<Outcome<std::optional<QString>>> answer;
};
} // namespace

TEST_F(NoteDialogTest, ShowsTheNoteUnderAnOrangeBarAndConfirmsItUnchanged) {
    NoteDialog* page = open(QStringLiteral("Consegnare al mattino"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->findChild<QLabel*>("editorTitle")->text(), QStringLiteral("Note"));
    EXPECT_EQ(page->actionButton()->text(), QStringLiteral("CONFERMA"));
    EXPECT_EQ(page->field()->toPlainText(), QStringLiteral("Consegnare al mattino"));
    DialogDriver::click(page->actionButton());
    ASSERT_TRUE(closed());
    EXPECT_EQ(answer->value, QStringLiteral("Consegnare al mattino"));
}

TEST_F(NoteDialogTest, EnterStartsANewLineAndTheTypedTextIsGiven) {
    NoteDialog* page = open(QString());
    ASSERT_NE(page, nullptr);
    QTest::keyClicks(page->field(), QStringLiteral("Riga uno"));
    // Return must go into the text and not trigger the confirm button, so the task is still
    // pending after it.
    QTest::keyClick(page->field(), Qt::Key_Return);
    QTest::keyClicks(page->field(), QStringLiteral("Riga due"));
    EXPECT_FALSE(answer->done);
    DialogDriver::click(page->actionButton());
    ASSERT_TRUE(closed());
    EXPECT_EQ(answer->value, QStringLiteral("Riga uno\nRiga due"));
}

TEST_F(NoteDialogTest, ConfirmingAnEmptyNoteGivesTheEmptyText) {
    NoteDialog* page = open(QString());
    ASSERT_NE(page, nullptr);
    DialogDriver::click(page->actionButton());
    ASSERT_TRUE(closed());
    // An empty text is an answer of its own: the value is present but empty, whereas leaving the
    // dialog without confirming gives no value at all.
    ASSERT_TRUE(answer->value.has_value());
    EXPECT_TRUE(answer->value->isEmpty());
}

TEST_F(NoteDialogTest, BackEscapeAndTheCloseButtonGiveNothing) {
    for (const int way : {0, 1, 2}) {
        NoteDialog* page = open(QStringLiteral("nota"));
        ASSERT_NE(page, nullptr);
        // The edit makes sure that a changed text is dropped too, not only an untouched note.
        QTest::keyClicks(page->field(), QStringLiteral(" cambiata"));
        if (way == 0)
            QTest::keyClick(page->field(), Qt::Key_Escape);
        else if (way == 1)
            QTest::keyClick(page->field(), Qt::Key_Back);
        else
            DialogDriver::click(page->closeButton());
        ASSERT_TRUE(closed()) << way;
        EXPECT_FALSE(answer->value.has_value()) << way;
        // The answer can arrive before the old dialog is deleted. Without this wait, findChild in
        // the next open could return the dialog that is on its way out.
        processEventsUntil([&] { return window.findChild<NoteDialog*>() == nullptr; });
    }
}

TEST_F(NoteDialogTest, AScanIntoTheNoteChangesNothingConfirmsNothingAndKeepsItsUndo) {
    NoteDialog* page = open(QStringLiteral("Imballo integro"));
    ASSERT_NE(page, nullptr);
    // The pace of 90 ms lies above that of the slowest scan below, 60 ms, so this input has to
    // count as typing and stay in the note.
    UserDriver::type(QStringLiteral(", 1 collo aperto."), 90ms);
    const QString typed = QStringLiteral("Imballo integro, 1 collo aperto.");
    ASSERT_EQ(page->field()->toPlainText(), typed);
    RecordedSounds sounds;
    // The scans differ in characters, pace and terminator. Each must be kept out of the note and
    // sound one error, hence the 3 expected below.
    const struct {
        const char* code;
        int perKey;
        UserDriver::Terminator end;
    } scans[] = {{"ART 00123", 5, UserDriver::Terminator::Return},
                 {"LOT.2024", 60, UserDriver::Terminator::ReturnLineFeed},
                 {"8001234567890", 20, UserDriver::Terminator::LineFeed}};
    for (const auto& scan : scans)
        UserDriver::scan(QString::fromLatin1(scan.code), std::chrono::milliseconds(scan.perKey), scan.end);
    // The checks that follow expect that nothing happened, so the loop runs a little longer to let
    // a late effect show.
    processEventsFor(100ms);
    EXPECT_EQ(page->field()->toPlainText(), typed);
    EXPECT_EQ(page->field()->textCursor().position(), typed.size());
    EXPECT_FALSE(page->field()->textCursor().hasSelection());
    EXPECT_EQ(sounds.errors(), 3);
    EXPECT_FALSE(answer->done);

    // One undo must take back the typed piece. Had a scan been inserted and removed again, its
    // steps would lie on top of the undo stack and this key would undo those instead.
    UserDriver::press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(page->field()->toPlainText(), QStringLiteral("Imballo integro"))
        << "the person's typing undone";
    DialogDriver::click(page->actionButton());
    ASSERT_TRUE(closed());
    EXPECT_EQ(answer->value, QStringLiteral("Imballo integro"));
}
