/*
 * Runs the ledger card of one customer against the local ERP server and checks the request it
 * sends, the lines and total it draws, and what a tap, a failure or an empty answer leads to.
 * Setup puts four lines in the server's answer, and the tests address the drawn lines by their
 * position in it. The answer, the failure and the global settings have to be in place before
 * show(), which builds the page and waits for its first load to end.
 */
#include "screens/incassi/SchedaContabileFragment.h"
#include "IncassiFixture.h"
#include "core/Globals.h"
#include "screens/incassi/SchedaContabileListItem.h"
#include "shell/DetailPage.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDate>
#include <QJsonArray>

using namespace std::chrono_literals;

namespace {
// A customer's ledger card served by the local ERP server: an opening balance, an invoice with its
// document, a provisional payment and an off-the-books line without amounts.
class SchedaContabileFragmentTest : public IncassiFixture {
protected:
    void SetUp() override {
        // Each line stands for one case, and the order matters, as the tests use the indexes 0 to
        // 3. Only the line at index 1 has a `serialeDoc`, and the last has neither `dare` nor
        // `avere`.
        server.schedaContabile = QJsonArray{
            QJsonObject{
                {"recordType", "IN"}, {"dataReg", "2024-01-01"}, {"dare", 100.0}, {"pagamentoDesc", "x"}},
            QJsonObject{{"serialeDoc", "D42"},
                        {"dataReg", "2024-03-04"},
                        {"dataDoc", "2024-03-04"},
                        {"causale", "FT"},
                        {"causaleDesc", "Fattura"},
                        {"numeroDoc", 12},
                        {"pagamentoDesc", "Rimessa diretta"},
                        {"dare", 250.5}},
            QJsonObject{{"dataReg", "2024-03-05"}, {"causale", "PA"}, {"tipologia", "P"}, {"avere", -50.0}},
            QJsonObject{{"dataReg", "2024-03-06"}, {"causale", "GI"}, {"flagExtra", true}},
        };
        openParams();
    }

    // Each call builds a new page and points `ledger` at it, so a test may call it again after
    // changing a setting.
    SchedaContabileFragment* show() {
        BaseListFragment view;
        view.scaffoldBloc = bloc.get();
        ledger = new SchedaContabileFragment(view, "C", "00001", "Rossi Mario");
        ledger->setParent(scaffold);
        scaffold->setBody(ledger);
        window.resize(400, 700);
        window.show();
        // Not fetching is not enough, as that can also be true before the first load has begun.
        // Any state other than Uninitialized will do, rather than a loaded one, so that a failed
        // load ends the wait too.
        processEventsUntil([this] {
            return !ledger->modelsBloc().fetching() &&
                   ledger->modelsBloc().state().kind() !=
                       ListModelState<SchedaContabile>::Kind::Uninitialized;
        });
        // Past the backgrounds' fade.
        processEventsFor(300ms);
        return ledger;
    }

    // allWidgets() returns the widgets in no useful order, so the visible lines are sorted by
    // their height on the screen, which makes index 0 the top line.
    QList<SchedaContabileListItem*> lines() const {
        QList<SchedaContabileListItem*> shown;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* line = qobject_cast<SchedaContabileListItem*>(widget); line && line->isVisible())
                shown << line;
        std::sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) {
            return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
        });
        return shown;
    }

    SchedaContabileFragment* ledger = nullptr;
};
} // namespace

TEST_F(SchedaContabileFragmentTest, AsksFromTheFirstOfJanuaryForEveryKindOfLine) {
    for (const bool showExtra : {false, true}) {
        SCOPED_TRACE(showExtra);
        // Set before show(), because the request's `flagExtra_E` has to follow it.
        globals().showExtra = showExtra;
        show();
        const auto requests = server.requestsAt("/clientefornitore/schedacontabile");
        ASSERT_FALSE(requests.empty());
        // The server keeps the requests of both passes, so the last one belongs to the page just
        // shown.
        const QUrlQuery& query = requests.back().query;
        EXPECT_EQ(query.queryItemValue("flagCF"), "C");
        EXPECT_EQ(query.queryItemValue("clienteFornitore"), "00001");
        // In 2024 this is "2024-01-01 00:00:00.000"; full decoding lets it be compared as plain
        // text.
        EXPECT_EQ(query.queryItemValue("dateFrom", QUrl::FullyDecoded),
                  QStringLiteral("%1-01-01 00:00:00.000").arg(QDate::currentDate().year()));
        EXPECT_FALSE(query.hasQueryItem("dateTo"));
        for (const char* key : {"tipologia_N", "tipologia_S", "tipologia_P", "flagExtra_N"})
            EXPECT_EQ(query.queryItemValue(key), "true") << key;
        EXPECT_EQ(query.queryItemValue("flagExtra_E"), showExtra ? "true" : "false");
    }
}

TEST_F(SchedaContabileFragmentTest, ShowsEachLineAndTheTotal) {
    show();
    EXPECT_EQ(bloc->provider().title, QStringLiteral("Scheda Contabile"));
    EXPECT_EQ(bloc->provider().subtitle, QStringLiteral("Rossi Mario"));
    const QList<SchedaContabileListItem*> shown = lines();
    ASSERT_EQ(shown.size(), 4);

    // The exact text also proves that the `pagamentoDesc` "x" sent with the opening balance is not
    // drawn.
    SchedaContabileListItem* saldo = shown[0];
    EXPECT_EQ(saldo->background(), QColor::fromRgba(0xFFF3E5F5));
    EXPECT_EQ(texts(saldo), QStringLiteral("01/01/2024|Saldo iniziale|€ 100,00"));
    EXPECT_FALSE(saldo->opensDocument());

    EXPECT_EQ(shown[1]->background(), QColor(Qt::white));
    EXPECT_TRUE(texts(shown[1]).contains("Rimessa diretta"));
    EXPECT_EQ(texts(shown[1]->findChild<QWidget*>("dare")), QStringLiteral("€ 250,50"));
    // A side without an amount gets no widget at all, rather than an empty one.
    EXPECT_EQ(shown[1]->findChild<QWidget*>("avere"), nullptr);
    EXPECT_NE(shown[2]->findChild<QWidget*>("tipologiaBadge"), nullptr);
    EXPECT_EQ(shown[3]->background(), QColor::fromRgba(0xFFE0E0E0));
    EXPECT_EQ(shown[3]->findChild<QWidget*>("dare"), nullptr);
    EXPECT_EQ(shown[3]->findChild<QWidget*>("avere"), nullptr);
    // 100.00 + 250.50 - 50.00 = 300.50: the payment's `avere` arrives as -50.0 and lowers the
    // total, and the line without amounts adds nothing.
    EXPECT_EQ(texts(shownChild(&window, "totaliRow")), QStringLiteral("Totale|€ 300,50"));
}

TEST_F(SchedaContabileFragmentTest, OnlyALineWithADocumentOpensIt) {
    server.documents.insert("D42", QJsonObject{{"id", 42}, {"tipoDoc", "FT"}, {"rows", QJsonArray()}});
    show();
    // The lines without a document are tapped first, while no request for one has been made, and
    // the 200 ms give a wrong one time to appear.
    tap(lines()[0]);
    tap(lines()[2]);
    processEventsFor(200ms);
    EXPECT_TRUE(server.requestsAt("/documento/get").empty());
    EXPECT_EQ(detailPage(), nullptr);

    tap(lines()[1]);
    ASSERT_TRUE(processEventsUntil([] { return detailPage() != nullptr; }));
    EXPECT_EQ(detailPage()->kind(), 3);
    const auto requests = server.requestsAt("/documento/get");
    // Exactly one request after three taps: it comes from the invoice, and carries that line's
    // `serialeDoc`.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().query.queryItemValue("seriale"), "D42");
    // Holds when `isScad` is absent as well as when it has another value.
    EXPECT_NE(requests.front().query.queryItemValue("isScad"), "true");
}

TEST_F(SchedaContabileFragmentTest, AServerFailureShowsTheErrorBodyAndNoLinesTheEmptyBody) {
    server.failWithStatus("/clientefornitore/schedacontabile", 500, {}, true);
    show();
    EXPECT_NE(shownChild(&window, "errorBody"), nullptr);

    // The answer is emptied before filtersChanged() makes the same page load again; that load has
    // to succeed with nothing done here to lift the failure.
    server.schedaContabile = QJsonArray();
    ledger->filtersChanged();
    processEventsUntil([this] { return ledger->modelsBloc().state().isLoaded(); });
    processEventsFor(100ms);
    EXPECT_NE(shownChild(&window, "emptyBody"), nullptr);
    // With no lines the total row is left out, not shown as zero.
    EXPECT_EQ(shownChild(&window, "totaliRow"), nullptr);
}
