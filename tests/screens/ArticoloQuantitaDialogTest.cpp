/*
 * Runs two quantity editors, one for the number of labels and one for the stock of an article, the
 * way a user would: keys are typed and the page is left by its button, by Enter or by going back.
 * A parameterised fixture holds the shared steps, and each EditorCase gives the start value, the
 * keys and the expected answer. The order is fixed: SetUp() opens the parameters, show() returns a
 * pending answer, waitFor() finds the page, typeAndLeave() closes it, and only then is the answer
 * read.
 */
#include "screens/articoli/RettificaRapidaEditRowDialog.h"
#include "screens/etichette/EtichetteEditRowDialog.h"

#include "DialogDriver.h"
#include "core/Clock.h"
#include "data/Params.h"
#include "support/CompanyDbFixture.h"
#include "support/ParamsFixture.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// How the user leaves the editor.
enum class Leave { Conferma, PadEnter, Back };

// typed holds the keys as pressed, so its decimals use a comma, while current and expected are
// plain numbers: "12,5" goes with 12.5.
struct EditorCase {
    const char* name;
    double current;
    QString typed;
    Leave leave;
    std::optional<double> expected; // none: nothing returned
};

class ArticoloQuantitaDialogTest : public ::testing::TestWithParam<EditorCase> {
protected:
    void SetUp() override {
        // The row must be in the database before openParams() reads it.
        params.insertRow(ParamsFixture::rights({}), {{"decQuantita", 2}});
        ASSERT_TRUE(waitForTask(Params::openParams()));
        window.resize(420, 800);
        window.show();
        // Key clicks go to the focus widget, which Qt reports only for the active window.
        QApplication::setActiveWindow(&window);
    }

    template <typename D> D* waitFor() {
        D* page = nullptr;
        processEventsUntil([&] { return (page = window.findChild<D*>()) != nullptr && page->isVisible(); });
        // Being visible is not enough to start typing; the extra 350 ms let the page settle first.
        processEventsFor(350ms);
        return page;
    }
    // Types on the hardware keyboard and leaves as the case says.
    static void typeAndLeave(FullScreenDialogPage* page, const QString& typed, Leave leave) {
        for (const QChar c : typed) {
            // The focus is looked up again for each key because it may move while typing. If no
            // widget has it, the page itself gets the key.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page, c.toLatin1());
            QTest::qWait(80);
        }
        switch (leave) {
        case Leave::Conferma:
            DialogDriver::click(page->actionButton());
            break;
        case Leave::PadEnter:
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page, Qt::Key_Return);
            break;
        case Leave::Back:
            DialogDriver::click(page->closeButton());
            break;
        }
    }
    // Gives whatever the label shows at that moment, so the tests call it before they type.
    static QString hint(QWidget* page) { return page->findChild<QLabel*>("quantitaValue")->text(); }

    CompanyDbFixture company;
    // Takes company in its constructor and so must be declared after it, as members are built in
    // the order of declaration.
    ParamsFixture params{company};
    QWidget window;
};

Articoli tasselli(double esistenza) {
    Articoli articolo(QStringLiteral("00123"));
    articolo.descrizione = QStringLiteral("Tasselli");
    articolo.esistenza = esistenza;
    return articolo;
}

// The classes add nothing but their names. GoogleTest binds a list of cases to a suite name, so
// each editor needs its own to get its own list.
class EtichetteEditRowDialogTest : public ArticoloQuantitaDialogTest {};
class RettificaRapidaEditRowDialogTest : public ArticoloQuantitaDialogTest {};
} // namespace

// An empty or zero text asks for one label, whatever the hint shows.
TEST_P(EtichetteEditRowDialogTest, ConfirmsTheTypedNumberOfLabels) {
    Clock::setNowForTests(std::nullopt);
    const EditorCase& c = GetParam();
    Etichette row;
    row.id = 4;
    row.codiceArticolo = QStringLiteral("00123");
    row.articolo = tasselli(0);
    row.quantita = c.current;
    auto answer = launch(EtichetteEditRowDialog::show(&window, row));
    auto* page = waitFor<EtichetteEditRowDialog>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->findChild<QLabel*>("editorTitle")->text(), QStringLiteral("Numero etichette"));
    EXPECT_EQ(page->actionButton()->text(), QStringLiteral("CONFERMA"));
    // The cases start from 1 or 5 only, so a start other than 5 means the hint "1".
    EXPECT_EQ(hint(page), c.current == 5 ? QStringLiteral("5") : QStringLiteral("1"));
    typeAndLeave(page, c.typed, c.leave);
    ASSERT_TRUE(processEventsUntil([&] { return answer->done; }));
    // Back finishes the dialog too, with done set and no value. This has to be an assertion, since
    // the lines below dereference the answer whenever a number is expected.
    ASSERT_EQ(answer->value.has_value(), c.expected.has_value());
    if (c.expected) {
        EXPECT_EQ(answer->value->quantita, *c.expected);
        // The id shows that the answer is the row that was passed in with its quantity replaced,
        // not a new one.
        EXPECT_EQ(answer->value->id, 4);
    }
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores and must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Cases, EtichetteEditRowDialogTest,
                         ::testing::Values(EditorCase{"NewLabelAtOnce", 1, "", Leave::Conferma, 1},
                                           EditorCase{"FiveUntouched", 5, "", Leave::Conferma, 1},
                                           EditorCase{"ThreeByThePad", 1, "3", Leave::PadEnter, 3},
                                           EditorCase{"Zero", 5, "0", Leave::Conferma, 1},
                                           EditorCase{"Fractional", 1, "2,5", Leave::Conferma, 2.5},
                                           EditorCase{"Back", 5, "7", Leave::Back, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// The typed stock, unchecked: an empty text is 0, not the stock the hint shows.
TEST_P(RettificaRapidaEditRowDialogTest, ConfirmsTheTypedStock) {
    Clock::setNowForTests(std::nullopt);
    const EditorCase& c = GetParam();
    auto answer = launch(RettificaRapidaEditRowDialog::show(&window, tasselli(c.current)));
    auto* page = waitFor<RettificaRapidaEditRowDialog>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->findChild<QLabel*>("editorTitle")->text(), QStringLiteral("Modifica esistenza"));
    EXPECT_EQ(page->actionButton()->text(), QStringLiteral("CONFERMA"));
    if (c.typed.isEmpty()) {
        // The untouched cases start from 7.5 or 0. A stock of 0 gives no hint at all, not "0".
        EXPECT_EQ(hint(page), c.current == 0 ? QString() : QStringLiteral("7,5"));
    }
    typeAndLeave(page, c.typed, c.leave);
    ASSERT_TRUE(processEventsUntil([&] { return answer->done; }));
    // Both sides are optionals, so 0 and nothing stay apart: an untouched text has to answer 0,
    // and Back has to answer no value.
    EXPECT_EQ(answer->value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RettificaRapidaEditRowDialogTest,
                         ::testing::Values(EditorCase{"UntouchedIsZero", 7.5, "", Leave::Conferma, 0},
                                           EditorCase{"NoStockNoHint", 0, "", Leave::Conferma, 0},
                                           EditorCase{"DecimalComma", 7.5, "12,5", Leave::Conferma, 12.5},
                                           EditorCase{"ByThePad", 7.5, "9", Leave::PadEnter, 9},
                                           EditorCase{"Back", 7.5, "4", Leave::Back, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });
