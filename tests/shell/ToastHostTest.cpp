/*
 * Shows toasts in a real window of 600 by 400 and checks their place, colour, fading, lifetime,
 * stacking and mouse behaviour through widget geometry and child order. The fixture attaches one
 * host to the window, and its helper fetches each toast from the host's list right after showing
 * it. Toasts go away by themselves, so the test that outlasts them holds them in guarded pointers.
 */
#include "shell/ToastHost.h"
#include "QtPrinters.h"
#include "shell/Toast.h"
#include "support/TestEnvironment.h"
#include "widgets/AppColors.h"
#include "widgets/BarrierDialog.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Kind = ViewContext::ToastKind;

namespace {
class ToastHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(600, 400);
        window.show();
        // The window owns the host and deletes it, so the fixture needs no clean-up.
        host = new ToastHost(&window);
    }

    // The newest toast is the last in the host's list. The pointer is good only while the toast
    // lives, so wrap it in a QPointer before waiting past its duration.
    Toast* show(const QString& text, Kind kind = Kind::Plain, std::chrono::milliseconds duration = 2300ms) {
        host->showToast(text, kind, duration);
        return host->toasts().back();
    }

    static int centreX(const QWidget* widget) { return widget->geometry().center().x(); }
    // QRect::bottom() is y + height - 1. A toast at y 320 with height 50 has bottom 369, and the
    // added 1 gives the true edge, 370.
    static int bottomEdge(const QWidget* widget) { return widget->geometry().bottom() + 1; }

    QWidget window;
    ToastHost* host = nullptr;
};
} // namespace

TEST_F(ToastHostTest, SitsAtTheBottomCentreThirtyPixelsUp) {
    Toast* toast = show(QStringLiteral("Documento salvato"));
    EXPECT_TRUE(toast->isVisible());
    EXPECT_EQ(bottomEdge(toast), 400 - 30);
    // The tolerance covers integer rounding: a toast 100 wide at x 250 has its centre at 299, not
    // 300.
    EXPECT_NEAR(centreX(toast), 300, 1);
    EXPECT_EQ(toast->font().pointSize(), 15);
    EXPECT_EQ(toast->font().weight(), QFont::Normal);
    EXPECT_EQ(toast->layoutDirection(), Qt::LeftToRight);
    // The inner margin of 16 on each side around the text.
    EXPECT_EQ(toast->height(), toast->fontMetrics().height() + 32);
}

TEST_F(ToastHostTest, BackgroundFollowsTheKind) {
    const std::pair<Kind, QColor> cases[] = {{Kind::Plain, AppColors::toastPlain},
                                             {Kind::Error, AppColors::toastError},
                                             {Kind::Success, AppColors::toastSuccess},
                                             {Kind::Warn, AppColors::toastWarn}};
    for (const auto& [kind, colour] : cases)
        EXPECT_EQ(show(QStringLiteral("x"), kind)->background(), colour);
    // 0.87 * 255 is 221.85, which rounds to 222.
    EXPECT_EQ(AppColors::toastPlain.alpha(), qRound(0.87 * 255));
}

TEST_F(ToastHostTest, FadesIn) {
    Toast* toast = show(QStringLiteral("Ciao"));
    // No events are processed between showing and this check, so the fade cannot have finished
    // yet.
    EXPECT_LT(toast->opacity(), 1.0);
    EXPECT_TRUE(processEventsUntil([toast] { return toast->opacity() == 1.0; }));
}

TEST_F(ToastHostTest, PlainToastKeepsItsDurationAndColouredOnesStayTheDefault) {
    // The ten seconds asked for here must have no effect: the toast is expected to be gone within
    // the three seconds below, as 2.3 s and 250 ms make 2.55 s. The plain one keeps its four
    // seconds and outlasts it.
    QPointer<Toast> error = show(QStringLiteral("Errore"), Kind::Error, 10s);
    QPointer<Toast> plain = show(QStringLiteral("Lungo"), Kind::Plain, 4s);
    ASSERT_LT(bottomEdge(plain), error->y());

    processEventsFor(3s); // past 2.3 s and the 250 ms fade-out
    EXPECT_TRUE(error.isNull());
    ASSERT_FALSE(plain.isNull());
    EXPECT_TRUE(plain->isVisible());
    EXPECT_EQ(bottomEdge(plain), 400 - 30); // moved down into the place that was freed

    EXPECT_TRUE(processEventsUntil([&plain] { return plain.isNull(); }));
}

TEST_F(ToastHostTest, NewToastsStackAboveTheShowingOnesAndFollowTheWindowSize) {
    Toast* first = show(QStringLiteral("Primo"));
    Toast* second = show(QStringLiteral("Secondo messaggio"));
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_LE(bottomEdge(second), first->y() - ToastHost::spacing);
    EXPECT_NEAR(centreX(second), 300, 1);

    // No events are processed after this call, so the toasts have to be moved while the resize
    // itself is handled.
    window.resize(800, 500);
    EXPECT_EQ(bottomEdge(first), 500 - 30);
    EXPECT_NEAR(centreX(first), 400, 1);
    EXPECT_NEAR(centreX(second), 400, 1);
    EXPECT_LE(bottomEdge(second), first->y() - ToastHost::spacing);
}

TEST_F(ToastHostTest, LongTextWrapsInsideTheWindow) {
    Toast* toast =
        show(QStringLiteral("Impossibile contattare il server: verificare la connessione di rete e "
                            "riprovare tra qualche minuto, oppure rivolgersi all'assistenza"));
    EXPECT_LE(toast->width(), 600 - 2 * ToastHost::sideMargin);
    // Taller than one line of text plus the two margins of 16, so the text must have wrapped.
    EXPECT_GT(toast->height(), toast->fontMetrics().height() + 32);
}

TEST_F(ToastHostTest, DoesNotTakeTheMouse) {
    auto* button = new QPushButton(QStringLiteral("Sotto"), &window);
    // The button fills the lowest 100 pixels, so the toast's centre lies over it. childAt() passes
    // over widgets that are transparent for mouse events and so finds the button underneath.
    button->setGeometry(0, 300, 600, 100);
    button->show();
    Toast* toast = show(QStringLiteral("Sopra il pulsante"));
    EXPECT_EQ(window.childAt(toast->geometry().center()), button);
}

TEST_F(ToastHostTest, StaysAboveADialogOpenedAfterIt) {
    Toast* toast = show(QStringLiteral("Documento salvato"));
    auto* dialog = new BarrierDialog(&window);
    dialog->open();
    // Qt draws sibling widgets in the order of the child list, and raise() moves a widget to its
    // end, so a higher index means further up.
    const QObjectList stacking = window.children();
    EXPECT_GT(stacking.indexOf(toast), stacking.indexOf(dialog)) << "drawn after, so above";

    auto* page = new QWidget(&window);
    page->show();
    // This puts the page on top for a moment, so the toast has to rise again in answer. The child
    // list is read anew below because the earlier one is a copy.
    page->raise();
    EXPECT_GT(window.children().indexOf(toast), window.children().indexOf(page));
}

TEST_F(ToastHostTest, FoundFromAnyWidgetOfTheWindowAndFromItsDialogs) {
    auto* inner = new QWidget(new QWidget(&window));
    // The dialog is a window of its own, so the search has to go on past it to its parent to find
    // the host.
    QDialog dialog(&window);
    auto* inDialog = new QWidget(&dialog);
    QWidget otherWindow;

    EXPECT_EQ(ToastHost::of(&window), host);
    EXPECT_EQ(ToastHost::of(inner), host);
    EXPECT_EQ(ToastHost::of(inDialog), host);
    EXPECT_EQ(ToastHost::of(&otherWindow), nullptr);

    // Once the dialog has its own host, the nearest one wins over that of the window behind.
    auto* dialogHost = new ToastHost(&dialog);
    EXPECT_EQ(ToastHost::of(inDialog), dialogHost);
}
