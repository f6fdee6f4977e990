/*
 * Checks dialogs that are drawn as children of the main window, over a barrier, instead of in
 * windows of their own. Each test launches a dialog, which returns a shared outcome at once, waits
 * for the dialog to show, acts on it and then waits for the outcome to be done. The field and
 * button underneath reveal input that gets past the barrier. The field also starts with the focus,
 * so tests can follow the focus into a dialog and back.
 */
#include "DialogDriver.h"

#include "support/TestEnvironment.h"
#include "widgets/AlertDialog.h"
#include "widgets/DialogsCommon.h"
#include "widgets/FieldDialog.h"
#include "widgets/MaterialColors.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// A main window with a field and a button of its own, under the dialogs.
class BarrierDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        below = new QLineEdit(window.get());
        belowButton = new QPushButton(QStringLiteral("Sotto"), window.get());
        QObject::connect(belowButton, &QPushButton::clicked, [this] { ++belowClicks; });
        column->addWidget(below);
        column->addWidget(belowButton);
        window->resize(400, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        below->setFocus();
        // Dialogs take the focus from this field and should return it, so a test has to start with
        // the focus really there.
        ASSERT_TRUE(processEventsUntil([this] { return below->hasFocus(); }));
    }

    // Gives null when no such dialog shows in time, so callers assert on the result before using
    // it.
    template <typename D> D* shown() {
        D* dialog = nullptr;
        processEventsUntil([&] { return (dialog = DialogDriver::visible<D>()) != nullptr; });
        return dialog;
    }

    // The outcome is polled because a dialog can be off the screen before the code that awaited it
    // has resumed and stored the answer.
    template <typename T> static bool finished(const std::shared_ptr<Outcome<T>>& outcome) {
        return processEventsUntil([&] { return outcome->done; });
    }

    std::unique_ptr<QWidget> window;
    QLineEdit* below = nullptr;
    QPushButton* belowButton = nullptr;
    int belowClicks = 0;
};
} // namespace

TEST_F(BarrierDialogTest, TheBarrierAndTheCardAreDrawnInsideTheMainWindow) {
    // The dialog is asked for from the line edit, yet the checks below expect the whole window as
    // its parent.
    auto answer = launch(confirmDialog(below, QStringLiteral("Confermi?")));
    auto* dialog = shown<AlertDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isWindow());
    EXPECT_EQ(dialog->parentWidget(), window.get());
    EXPECT_EQ(dialog->window(), window.get());
    EXPECT_TRUE(dialog->isAncestorOf(dialog->card()));
    EXPECT_EQ(dialog->geometry(), window->rect()) << "the barrier covers the whole window";
    // Qt keeps child widgets in stacking order, so the last child is the one drawn on top.
    EXPECT_EQ(window->children().constLast(), dialog) << "in front of everything in the window";
    for (QWidget* topLevel : QApplication::topLevelWidgets())
        EXPECT_FALSE(topLevel->isVisible() && topLevel != window.get()) << "no window of its own";

    EXPECT_LT(dialog->barrierOpacity(), 1.0) << "the barrier fades in";
    EXPECT_TRUE(processEventsUntil([&] { return dialog->barrierOpacity() == 1.0; }, 1s));
    // Black with alpha 0x8A, 138 of 255, which darkens the window by about 54%.
    EXPECT_EQ(MaterialColors::barrier, QColor::fromRgba(0x8A000000));

    // At 1200 px the window is far wider than the card's limit of 560, so the barrier has to grow
    // while the card does not.
    window->resize(1200, 500);
    EXPECT_EQ(dialog->geometry(), window->rect()) << "it follows the window's size";
    EXPECT_LE(dialog->card()->width(), 560);

    DialogDriver::clickButton(dialog, QStringLiteral("OK"));
    EXPECT_FALSE(dialog->isVisible()) << "closed at once";
    ASSERT_TRUE(finished(answer));
    EXPECT_TRUE(answer->value);
    auto* fading = window->findChild<QWidget*>(QStringLiteral("dialogFadeOut"));
    ASSERT_NE(fading, nullptr) << "the dialog's picture fades out where it was";
    // The picture outlives the dialog for a moment, and must let clicks through to the window
    // under it.
    EXPECT_TRUE(fading->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(processEventsUntil(
        [&] { return window->findChild<QWidget*>(QStringLiteral("dialogFadeOut")) == nullptr; }, 1s));
}

TEST_F(BarrierDialogTest, TheWindowBelowTakesNoInputWhileTheDialogIsOpen) {
    auto answer = launch(editDialog(below, QStringLiteral("Nota")));
    auto* dialog = shown<FieldDialog>();
    ASSERT_NE(dialog, nullptr);
    QLineEdit* field = dialog->field()->lineEdit();
    EXPECT_TRUE(field->hasFocus());

    QTest::mouseClick(window.get(), Qt::LeftButton, {}, belowButton->geometry().center());
    EXPECT_EQ(belowClicks, 0);
    // Keys go to whichever widget has the focus, so text would turn up in the field below if the
    // dialog had not taken it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abc"));
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    EXPECT_EQ(below->text(), QString());

    // Tab goes round the dialog's field and buttons, never to the window's own controls.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget())) << i;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));

    // Focus taken by code below comes back to the dialog.
    field->setFocus();
    // The window's own code can still move the focus under the barrier. The dialog may take it
    // back a little later, hence the wait.
    below->setFocus();
    EXPECT_TRUE(processEventsUntil([&] { return field->hasFocus(); }));

    DialogDriver::pressKey(dialog, Qt::Key_Escape);
    ASSERT_TRUE(finished(answer));
    // Escape gives an answer without a value, which differs from confirming an empty text.
    EXPECT_FALSE(answer->value.has_value());
    EXPECT_TRUE(below->hasFocus()) << "the focus goes back to where it was";
}

TEST_F(BarrierDialogTest, ADialogOverADialogTakesTheFocusAndGivesItBack) {
    auto outer = launch(editDialog(below, QStringLiteral("Nota")));
    auto* first = shown<FieldDialog>();
    ASSERT_NE(first, nullptr);
    QLineEdit* field = first->field()->lineEdit();
    ASSERT_TRUE(field->hasFocus());

    // Launched from a field inside the first dialog, the error still becomes a child of the main
    // window, beside that dialog and not within it.
    auto inner = launch(errorDialog(field, QStringLiteral("Valore non valido")));
    AlertDialog* error = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        // A search by type may return the first dialog as well, so the error is picked as the one
        // that is not it.
        for (AlertDialog* dialog : DialogDriver::allVisible<AlertDialog>())
            if (dialog != first)
                error = dialog;
        return error != nullptr;
    }));
    EXPECT_EQ(error->parentWidget(), window.get());
    EXPECT_FALSE(field->hasFocus()) << "one caret only: the field below the error waits";
    EXPECT_TRUE(error->isAncestorOf(QApplication::focusWidget()));
    // Typed while the error is in front: the letter must not reach the field that had the focus
    // before.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_EQ(field->text(), QString());

    DialogDriver::pressKey(error, Qt::Key_Escape);
    ASSERT_TRUE(finished(inner));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_FALSE(outer->done) << "Escape closed only the dialog in front";
    // Ends the outer dialog too, so that nothing still awaits an answer when the fixture destroys
    // the window.
    DialogDriver::clickButton(first, QStringLiteral("ANNULLA"));
    ASSERT_TRUE(finished(outer));
}
