/*
 * Runs the same tests over five dialogs that offer a column of choices, with one DialogCase for
 * each. A case opens its dialog as a coroutine and turns the chosen enum value into an optional
 * int, so dialogs with different enums fit in one table. The tests open a dialog on the host
 * window, wait until it is visible, drive it by mouse or keyboard, and read the value only once
 * the outcome says done.
 */
#include "DialogDriver.h"

#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"
#include "widgets/AppColors.h"
#include "widgets/ChoiceDialog.h"
#include "widgets/DialogsTitle.h"
#include "widgets/PrinterDialogs.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QPushButton>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {
// One dialog, driven through its rows; the values it yields are compared by their stored index.
struct DialogCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // Starts the dialog on the given host and hands back the shared outcome, whose done flag the
    // tests poll.
    std::function<std::shared_ptr<Outcome<std::optional<int>>>(QWidget*)> open;
    QString title;
    // The row texts from top to bottom. An option and its value share an index, so the two lists
    // must have the same length and order.
    QStringList options;
    std::vector<int> values; // the stored index of each option's value
    bool titleScrolls;
};

// Turns any enum's answer into its number and keeps a missing choice as nullopt. The task is taken
// by value, so it lives in this coroutine's frame for as long as the await lasts.
template <typename E> QCoro::Task<std::optional<int>> asIndex(QCoro::Task<std::optional<E>> task) {
    const std::optional<E> value = co_await std::move(task);
    if (!value)
        co_return std::nullopt;
    co_return static_cast<int>(*value);
}

// E is deduced from the dialog function passed in, so one template serves all the enums. The
// returned function holds just a function pointer and can be called again; each call starts a new
// dialog.
template <typename E>
std::function<std::shared_ptr<Outcome<std::optional<int>>>(QWidget*)>
opener(QCoro::Task<std::optional<E>> (*show)(QWidget*)) {
    return [show](QWidget* host) {
        return launch(asIndex(show(host)));
    };
}

const DialogCase cases[] = {
    {"Printer",
     opener(&showPrinterDialog),
     "Tipo stampante",
     {"Nessuna", "PDF", "Epson Ethernet"},
     {int(PrinterType::NONE), int(PrinterType::PDF), int(PrinterType::EPSON_ETHERNET)},
     false},
    {"Receipts",
     opener(&showPrinterScontriniDialog),
     "Stampante scontrini",
     {"Nessuna", "Epson Ethernet"},
     {int(PrinterScontriniType::NONE), int(PrinterScontriniType::EPSON_ETHERNET)},
     true},
    {"ArticleLabels",
     opener(&showPrinterLabelArticoliDialog),
     "Stampante etichette articoli",
     {"Nessuna", "Orvane Plus", "Orvane POS"},
     {int(PrinterLabelArticoliType::none), int(PrinterLabelArticoliType::orvane_plus),
      int(PrinterLabelArticoliType::orvane_pos)},
     true},
    {"ShippingLabels",
     opener(&showPrinterLabelDocumentiDialog),
     "Stampante etichette spedizioni",
     {"Nessuna", "Zebra Ethernet"},
     {int(PrinterLabelDocumentiType::none), int(PrinterLabelDocumentiType::zebra_ethernet)},
     true},
    {"Scanner",
     opener(&showBarcodeTypeDialog),
     "Tipo scanner",
     {"Nessuno", "Bluetooth"},
     {int(BarcodeScannerType::none), int(BarcodeScannerType::bluetooth)},
     false},
};

class PrinterDialogs : public ::testing::TestWithParam<DialogCase> {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(400, 700);
        host->show();
    }

    // Waits for a dialog to become visible and gives null if none does in time, so callers assert
    // on the result before using it. The extra round of events handles what was posted while the
    // dialog was being shown.
    ChoiceDialog* shown() {
        ChoiceDialog* dialog = nullptr;
        processEventsUntil([&] { return (dialog = DialogDriver::visible<ChoiceDialog>()) != nullptr; });
        QCoreApplication::processEvents();
        return dialog;
    }

    static QStringList rowTexts(ChoiceDialog* dialog) {
        QStringList texts;
        for (auto* row : dialog->rows())
            texts << row->text();
        return texts;
    }

    std::unique_ptr<QWidget> host;
};
} // namespace

TEST_P(PrinterDialogs, OffersItsOptionsInOrderAndYieldsTheTappedOne) {
    const DialogCase& dialogCase = GetParam();
    // A tap ends the dialog, so each option gets a newly opened one on the same host.
    for (int index = 0; index < dialogCase.options.size(); ++index) {
        auto answer = dialogCase.open(host.get());
        ChoiceDialog* dialog = shown();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<DialogsTitle*>()->titleLabel()->text(), dialogCase.title);
        EXPECT_EQ(rowTexts(dialog), dialogCase.options);
        DialogDriver::clickButton(dialog, dialogCase.options.at(index));
        ASSERT_TRUE(processEventsUntil([&] { return answer->done; }));
        EXPECT_EQ(answer->value, dialogCase.values.at(std::size_t(index)))
            << dialogCase.options.at(index).toStdString();
    }
}

// The keyboard starts on the first row; Down and Tab go to the next one; Return, Enter or Space choose
// the row that shows the focus.
TEST_P(PrinterDialogs, TheArrowsAndTabMoveBetweenTheRowsAndReturnOrSpaceChooses) {
    const DialogCase& dialogCase = GetParam();
    // Qt gives keyboard focus only within the active window; without this the focus checks below
    // would have no widget to find.
    QApplication::setActiveWindow(host.get());
    for (const Qt::Key choose : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
        for (const Qt::Key move : {Qt::Key_Down, Qt::Key_Tab}) {
            // The test needs at least two options, since it also looks at row last - 1. With three
            // options last is 2: two moves reach row 2, Up returns to row 1 and Down goes back to
            // row 2. With two options a single move is enough, and Up lands on row 0.
            const int last = int(dialogCase.options.size()) - 1;
            SCOPED_TRACE(testing::Message() << "move " << move << ", choose " << choose);
            auto answer = dialogCase.open(host.get());
            ChoiceDialog* dialog = shown();
            ASSERT_NE(dialog, nullptr);
            processEventsFor(std::chrono::milliseconds(200));
            EXPECT_EQ(QApplication::focusWidget(), dialog->rows().first());
            for (int step = 0; step < last; ++step)
                UserDriver::press(move);
            UserDriver::press(Qt::Key_Up);
            EXPECT_EQ(QApplication::focusWidget(), dialog->rows().at(last - 1)) << "Up goes back a row";
            UserDriver::press(Qt::Key_Down);
            QPushButton* row = dialog->rows().at(last);
            ASSERT_EQ(QApplication::focusWidget(), row);
            const QImage drawn = row->grab().toImage();
            // Samples the row's left edge at half height, where the focused row must show the
            // accent colour.
            EXPECT_EQ(drawn.pixelColor(1, drawn.height() / 2), AppColors::accent)
                << "the focus does not show";
            UserDriver::press(choose);
            ASSERT_TRUE(processEventsUntil([&] { return answer->done; }));
            EXPECT_EQ(answer->value, dialogCase.values.at(std::size_t(last)));
            // The answer can be done while the dialog is still visible. Without this wait, the
            // next round could pick up the old dialog instead of its own.
            processEventsUntil([] { return DialogDriver::visible<ChoiceDialog>() == nullptr; });
        }
    }
}

TEST_P(PrinterDialogs, TheCloseIconGivesNoChoiceAndATapOutsideDoesNothing) {
    auto answer = GetParam().open(host.get());
    ChoiceDialog* dialog = shown();
    ASSERT_NE(dialog, nullptr);
    DialogDriver::clickOutside(dialog);
    // Gives a dialog that wrongly reacts to the tap time to close before the checks.
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(answer->done);
    EXPECT_TRUE(dialog->isVisible());
    DialogDriver::click(dialog->findChild<DialogsTitle*>()->closeButton());
    ASSERT_TRUE(processEventsUntil([&] { return answer->done; }));
    // No choice differs from choosing the first row: "Nessuna" or "Nessuno" yields a stored value
    // of its own.
    EXPECT_EQ(answer->value, std::nullopt);
}

TEST_P(PrinterDialogs, InALowWindowTheCardKeepsItsHeightLimitAndScrolls) {
    host->resize(400, 200); // at most 0.7 * 200 - 51 = 89 pixels
    auto answer = GetParam().open(host.get());
    ChoiceDialog* dialog = shown();
    ASSERT_NE(dialog, nullptr);
    EXPECT_LE(dialog->card()->height(), 89);
    auto* title = dialog->findChild<DialogsTitle*>();
    QScrollArea* rowsArea = nullptr;
    // Climbs from the first row through its parents to the nearest scroll area. It ends with null
    // if there is none, which the assertion below catches.
    for (QWidget* up = dialog->rows().first(); up && !rowsArea; up = up->parentWidget())
        rowsArea = qobject_cast<QScrollArea*>(up);
    ASSERT_NE(rowsArea, nullptr);
    // A maximum above 0 means that the content is taller than the visible part, so there is
    // something to scroll.
    EXPECT_GT(rowsArea->verticalScrollBar()->maximum(), 0);
    // Whether the title scrolls away with the rows or stays above them.
    EXPECT_EQ(rowsArea->isAncestorOf(title), GetParam().titleScrolls);
    // Closing the dialog lets its coroutine finish before the fixture destroys the host.
    DialogDriver::click(title->closeButton());
    ASSERT_TRUE(processEventsUntil([&] { return answer->done; }));
}

INSTANTIATE_TEST_SUITE_P(ChoiceDialogs, PrinterDialogs, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });
