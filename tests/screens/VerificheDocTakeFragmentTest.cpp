/*
 * Checks the sheet from which verifications offered by the server are taken onto the device.
 * Offers are placed on the test server, the list is shown, its add button opens the sheet, and a
 * tap or the take-all action leads to a question whose answer decides what happens. Results are
 * read from the database, the requests at the take address, the toasts, and whether the sheet is
 * still open. Rows on the sheet and in the list behind it are of the same type, so the helpers
 * receive sheet() when the offered ones are meant. The last test measures how relative times are
 * drawn in a narrow window.
 */
#include "screens/verifiche/VerificheDocTakeFragment.h"

#include "VerificheListFixture.h"
#include "core/Clock.h"
#include "screens/verifiche/VerificheDocFragment.h"
#include "screens/verifiche/VerificheDocListItem.h"
#include "shell/AppBarProvider.h"
#include "shell/ScaffoldBloc.h"
#include "shell/SelectPage.h"
#include "support/TestEnvironment.h"
#include "support/ui/Screenshot.h"
#include "support/ui/UserDriver.h"
#include "widgets/AlertDialog.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QJsonObject>
#include <QLabel>
#include <QTest>

using namespace std::chrono_literals;

namespace {
class VerificheDocTakeFragmentTest : public VerificheListFixture {
protected:
    // Parameters and the article used by stored lines must exist before a test stores or offers
    // anything.
    void SetUp() override {
        openParams();
        articolo("00001", "Viti");
    }

    // Gives the visible SelectPage, or null once it is closed; the tests wait for that null to
    // know that a take has finished.
    static SelectPage* sheet() {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* page = qobject_cast<SelectPage*>(widget); page && page->isVisible())
                return page;
        return nullptr;
    }
    // The add button, then the sheet of the verifications to take, loaded.
    void openSheet() {
        processEventsFor(250ms);
        // The button belongs to the list, so showList() has to come before this helper.
        QTest::mouseClick(list->findChild<QWidget*>("fab"), Qt::LeftButton);
        ASSERT_TRUE(processEventsUntil([] {
            // The page can be visible before its content exists or has loaded, so all three stages
            // are checked on each pass.
            auto* take = sheet() ? sheet()->findChild<VerificheDocTakeFragment*>() : nullptr;
            return take && take->modelsBloc().state().isLoaded();
        }));
        processEventsFor(400ms);
    }
    // Actions belong to the page's provider and not to the list of offers, so they are searched
    // there by object name. An open sheet is required.
    QWidget* takeAllAction() const {
        for (const auto& action : sheet()->scaffoldBloc().provider().actions)
            if (action && action->objectName() == QLatin1String("takeAllAction"))
                return action;
        return nullptr;
    }
    // Answers the confirmation with the caption and waits for the sheet to settle.
    void answer(const QString& text, const QString& caption) {
        AlertDialog* question = nullptr;
        // The question arrives through the event loop after the click, hence the wait before it is
        // used.
        ASSERT_TRUE(processEventsUntil([&] { return (question = alert()) != nullptr; }));
        EXPECT_TRUE(DialogDriver::shownTexts(question).contains(text));
        DialogDriver::clickButton(question, caption);
        processEventsFor(600ms);
    }
    // Accepts the question; a test that wants to decline clicks the row and calls answer() itself.
    void tapOffered(const QString& guid) {
        QTest::mouseClick(listRow(guid, sheet()), Qt::LeftButton);
        answer("Sei sicuro di voler prelevare la verifica?", "PRELEVA");
    }
    // Adds up headers, lines and lots, so one number compared before and after reveals a leftover
    // in any of the three tables. One verification with one line and no lots gives 2.
    int stored() {
        return company.count("VerificheDoc") + company.count("VerificheDocDetail") +
               company.count("VerificheDocLotti");
    }
};
} // namespace

TEST_F(VerificheDocTakeFragmentTest, ATakenVerificationJoinsTheListAtTheTop) {
    storeVerifica("V1");
    offer("G1", "Bianchi Spa");
    offer("G2");
    showList();
    openSheet();
    EXPECT_EQ(sheet()->scaffoldBloc().provider().title, QStringLiteral("Verifiche prelevabili"));
    EXPECT_EQ(sheet()->scaffoldBloc().provider().subtitle,
              QStringLiteral("Seleziona la verifica da prelevare"));
    // The server's order.
    QStringList offered = listGuids(sheet());
    // Sorted because the sheet keeps the server's order, which this test does not depend on.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"G1", "G2"}));
    EXPECT_EQ(listRow("G1", sheet())->findChild<QLabel*>("ragSociale")->text(),
              QStringLiteral("Bianchi Spa"));
    // Offered rows carry no state dot, unlike those in the main list.
    EXPECT_EQ(listRow("G1", sheet())->dot(), nullptr);

    // Declining keeps the sheet open and sends no take request, so the same row can be tapped
    // again below.
    QTest::mouseClick(listRow("G1", sheet()), Qt::LeftButton);
    answer("Sei sicuro di voler prelevare la verifica?", "ANNULLA");
    EXPECT_NE(sheet(), nullptr);
    EXPECT_TRUE(server.requestsAt("/verifichedoc/take").empty());

    tapOffered("G1");
    ASSERT_TRUE(processEventsUntil([] { return sheet() == nullptr; }));
    // The list behind the sheet picks up the taken verification without being reopened, with G1
    // placed ahead of V1, which was there already.
    ASSERT_TRUE(processEventsUntil([this] { return listGuids() == QStringList{"G1", "V1"}; }));
    EXPECT_TRUE(toasts().contains("Verifica prelevata con successo"));
    EXPECT_EQ(verificaValue("G1", "stato"), "O");
    EXPECT_TRUE(server.verificheTaken.contains("G1"));
}

TEST_F(VerificheDocTakeFragmentTest, ARefusedTakeConfirmationLeavesTheDatabaseUnchanged) {
    storeVerifica("V1");
    // Gives the table of lines a row of its own, so the comparison of totals covers more than
    // headers.
    storeLine("V1", "L1", "00001", 2);
    offer("G1");
    server.verificheTakeRefused.insert("G1");
    showList();
    // Read before the sheet opens, so whatever the attempt writes and fails to take back would
    // change the total.
    const int before = stored();
    openSheet();
    tapOffered("G1");
    ASSERT_TRUE(processEventsUntil([] { return sheet() == nullptr; }));
    EXPECT_TRUE(toasts().contains("Si è verificato un errore"));
    EXPECT_EQ(stored(), before);
    // A verification that is not stored gives an invalid QVariant, which counts as null.
    EXPECT_TRUE(verificaValue("G1", "guid").isNull());
    // Both requests have gone out by the time the take fails, yet nothing of G1 may stay in the
    // database.
    EXPECT_EQ(server.requestsAt("/verifichedoc/take").size(), 2u);
    EXPECT_EQ(listGuids(), QStringList{"V1"});
}

TEST_F(VerificheDocTakeFragmentTest, AVerificationAlreadyOnTheDeviceMakesNoServerCallAndShowsOnce) {
    // The local copy has a different customer name from the offer, which makes it possible to tell
    // later which of the two is shown.
    storeVerifica("G1", {{"ragSociale", "Locale"}});
    storeVerifica("V1");
    offer("G1");
    showList();
    openSheet();
    tapOffered("G1");
    ASSERT_TRUE(processEventsUntil([] { return sheet() == nullptr; }));
    EXPECT_TRUE(server.requestsAt("/verifichedoc/take").empty());
    ASSERT_TRUE(processEventsUntil([this] { return listGuids() == QStringList{"G1", "V1"}; }));
    // "Locale" proves that the stored copy was kept and not overwritten with the server's data.
    EXPECT_EQ(listRow("G1")->findChild<QLabel*>("ragSociale")->text(), QStringLiteral("Locale"));
}

TEST_F(VerificheDocTakeFragmentTest, TakingAllReloadsTheListAndAnEmptySheetStays) {
    for (const char* guid : {"G1", "G2", "G3"})
        offer(guid);
    showList();
    openSheet();
    QTest::mouseClick(takeAllAction(), Qt::LeftButton);
    answer("Sei sicuro di voler prelevare tutte le verifiche?", "PRELEVA TUTTE");
    // The sheet closes by itself after a successful take, and the toast counts what was taken: 3
    // for three offers.
    ASSERT_TRUE(processEventsUntil([] { return sheet() == nullptr; }));
    EXPECT_TRUE(toasts().contains("Prelievo completato con successo: 3 verifiche prelevate"));
    ASSERT_TRUE(processEventsUntil([this] { return listGuids().size() == 3; }));
    EXPECT_EQ(company.count("VerificheDoc"), 3);

    // The server has nothing left to offer after the first round, so this second sheet opens
    // empty.
    openSheet();
    EXPECT_TRUE(listGuids(sheet()).isEmpty());
    QTest::mouseClick(takeAllAction(), Qt::LeftButton);
    answer("Sei sicuro di voler prelevare tutte le verifiche?", "PRELEVA TUTTE");
    EXPECT_TRUE(toasts().contains("Nessuna verifica prelevabile"));
    // With nothing to take, the question is still asked, but the sheet stays open after the toast.
    EXPECT_NE(sheet(), nullptr);
}

TEST_F(VerificheDocTakeFragmentTest, TheSheetHasABackButtonThatLeavesWithNothingTaken) {
    offer("G1", "Bianchi Spa");
    showList();
    openSheet();
    QWidget* back = sheet()->scaffoldBloc().provider().leftIcon;
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isVisible());
    UserDriver::click(back);
    EXPECT_TRUE(processEventsUntil([] { return sheet() == nullptr; }));
    // No verification was stored beforehand, so the expected total is zero rather than a
    // remembered count.
    EXPECT_EQ(stored(), 0);
    EXPECT_TRUE(server.requestsAt("/verifichedoc/take").empty());
}

namespace {
// The lines a text is drawn on in the widget: word-wrapped to its width in the font it is drawn with.
QStringList drawnLines(const QWidget* widget) {
    // This label reports the text as it is shown, with its line breaks, so no measuring is needed.
    if (const auto* fitted = qobject_cast<const ShrinkToFitLabel*>(widget))
        return fitted->shownText().split(QLatin1Char('\n'));
    const auto* label = qobject_cast<const QLabel*>(widget);
    // Another kind of widget yields an empty list; its joined text is empty too and cannot match
    // an expected time.
    if (!label)
        return {};
    const QFontMetricsF metrics(label->font());
    // The width is the label's own and the height is practically unlimited, so wrapping alone
    // determines how tall the text becomes.
    const QRectF wrapped = metrics.boundingRect(QRectF(0, 0, label->width(), 1e6),
                                                Qt::TextWordWrap | Qt::AlignCenter, label->text());
    // Rounding absorbs small differences between the measured height and whole lines: with a
    // spacing of 15, a height of 29 still counts as 2.
    const int lines = qRound(wrapped.height() / metrics.lineSpacing());
    // One entry per line, each holding the whole text, so the joined result equals the text when
    // it takes a single line.
    return QStringList(lines, label->text());
}
} // namespace

// In a window 400 wide the creation time of each offered verification fits its box on two lines at
// most, whole: "un giorno fa" does not wrap a word to a line.
TEST_F(VerificheDocTakeFragmentTest, RelativeTimesFitTheirBoxWhole) {
    const QDateTime now(QDate(2024, 3, 20), QTime(12, 0));
    Clock::setNowForTests(now);
    // Pairs an expected wording with a moment counted back from the frozen time. For example, 335
    // days before 20 March 2024 is 20 April 2023, exactly 11 months earlier.
    const std::pair<QString, QDateTime> created[] = {
        {"un momento fa", now.addSecs(-10)}, {"23 minuti fa", now.addSecs(-23 * 60)},
        {"un giorno fa", now.addDays(-1)},   {"11 giorni fa", now.addDays(-11)},
        {"un'ora fa", now.addSecs(-3600)},   {"11 mesi fa", now.addDays(-335)},
    };
    QStringList guids;
    for (const auto& [text, moment] : created) {
        // Numbers start at G1 and follow the order of the pairs, so guids.at(i) belongs to
        // created[i] in the loop below.
        const QString guid = QStringLiteral("G%1").arg(guids.size() + 1);
        offer(guid);
        // JSON values are handed out as copies, so the changed header goes back into the entry and
        // the entry back into the server, after offer() has created it and before the sheet loads.
        QJsonObject entry = server.verifiche.value(guid);
        QJsonObject header = entry.value("verifica").toObject();
        // Sent in UTC with its "Z" suffix, so the moment does not depend on the time zone of the
        // machine.
        header.insert("createdAt", moment.toUTC().toString(Qt::ISODateWithMs));
        entry.insert("verifica", header);
        server.verifiche.insert(guid, entry);
        guids << guid;
    }
    showList(400);
    openSheet();
    for (int i = 0; i < guids.size(); ++i) {
        const QString& text = created[i].first;
        // Adds the wording to failure messages, which would otherwise not tell the six passes
        // apart.
        SCOPED_TRACE(text.toStdString());
        VerificheDocListItem* row = listRow(guids.at(i), sheet());
        ASSERT_NE(row, nullptr);
        QWidget* time = row->findChild<QWidget*>(QStringLiteral("createdAt"));
        ASSERT_NE(time, nullptr);
        const QStringList lines = drawnLines(time);
        EXPECT_LE(lines.size(), 2) << lines.join(" | ").toStdString();
        // Lines joined with a space must give back the full text: "un giorno" and "fa" pass, while
        // a shortened or broken word does not.
        EXPECT_EQ(lines.join(QLatin1Char(' ')), text);
        // Translated into the row's coordinates, because a box that fits its text could still
        // stick out of the row.
        const QRect box(time->mapTo(row, QPoint()), time->size());
        EXPECT_TRUE(row->rect().contains(box));
    }
    saveScreenshot(sheet()->window(), QStringLiteral("verifiche-prelevabili-400"));
    Clock::setNowForTests(std::nullopt);
}
