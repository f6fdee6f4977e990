/*
 * Runs the article actions that put a dialog in front of a server call: stock adjustment, label
 * printing and pre-orders. ScriptedArticoloDialogs takes the place of the dialog back end, so an
 * action goes from the scripted answer to the request and on to the local rows without a screen.
 * The fixture holds the places where effects show: the requests on the fake server, the company
 * tables, the toasts of the view context and the article codes heard on the event bus. The dialogs
 * must be installed before an action starts, and events are read through announced, which first
 * lets the event loop run.
 */
#include "models/ArticoliServerActions.h"

#include "ArticoliFixture.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/PrefManager.h"
#include "data/SqliteConnection.h"
#include "models/Articoli.h"
#include "models/ArticoloDialogs.h"
#include "models/Etichette.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

#include <QJsonObject>

using namespace std::chrono_literals;

namespace {
// Answers the article dialogs as scripted and counts how many opened.
class ScriptedArticoloDialogs : public ArticoloDialogs {
public:
    // Empty stands for a cancelled dialog, which is how every test starts until it sets an answer.
    std::optional<PreOrdine> preOrdineAnswer;
    std::optional<double> esistenzaAnswer;
    // The number of labels confirmed; none closes the dialog.
    std::optional<double> etichetteAnswer;
    // Raised before the answer is looked at, so a cancelled dialog counts too.
    int opened = 0;

protected:
    // The answer is copied, not used up, so one setting serves several calls in a row. None of the
    // three overrides awaits anything.
    QCoro::Task<std::optional<PreOrdine>> showPreOrdine(ViewContext&, Articoli) override {
        ++opened;
        const auto answer = preOrdineAnswer;
        co_return answer;
    }
    QCoro::Task<std::optional<double>> showRettificaRapida(ViewContext&, Articoli) override {
        ++opened;
        const auto answer = esistenzaAnswer;
        co_return answer;
    }
    QCoro::Task<std::optional<Etichette>> showEtichetta(ViewContext&, Etichette row) override {
        ++opened;
        if (!etichetteAnswer)
            co_return std::nullopt;
        // Only the quantity is changed; the other fields reach the caller as the action prepared
        // them, which lets a test check them.
        row.quantita = *etichetteAnswer;
        co_return row;
    }
};

class ArticoliServerActionsTest : public ArticoliFixture {
protected:
    // The default warehouse is M1 and the first balance row belongs to it, so an adjustment that
    // names no warehouse works on that row. The event handler appends each announced code to
    // changed.
    void SetUp() override {
        addIva("22", 22);
        loadParamsWithRights({}, {{"magazzinoDef", "M1"}});
        addArticolo("00001", {{"descrizione", "Viti"}});
        addSaldo("M1", 5);
        ArticoloDialogs::install(dialogs);
        subscription = eventbus().listen<ChangedArticoloEvent>(
            &listener, [this](const ChangedArticoloEvent& event) { changed << event.codice; });
    }
    // The installed dialogs are held outside the fixture, so they are taken out here; otherwise a
    // later test would be answered by this one's script.
    void TearDown() override { ArticoloDialogs::install(nullptr); }

    // Gives the four stock figures one value, and ordinato and impegnato values other than 0, so
    // that a change to any of them can be seen.
    void addSaldo(const QString& magazzino, double esistenza) {
        company.insert("SaldiMag", {{"articolo", "00001"},
                                    {"magazzino", magazzino},
                                    {"esistenza", esistenza},
                                    {"esistenzaFisc", esistenza},
                                    {"disponibilita", esistenza},
                                    {"disponibilitaFisc", esistenza},
                                    {"ordinato", 2},
                                    {"impegnato", 1}});
    }

    double storedEsistenza(const QString& magazzino) {
        const auto value = company.db().selectValue(
            "SELECT esistenza FROM SaldiMag WHERE articolo = '00001' AND magazzino = ?", {magazzino});
        // -1 means that there is no such row or no value; the stock figures used here are
        // positive, so the two cannot be confused.
        return value ? value->toDouble() : -1;
    }

    Articoli articolo() { return *waitForTask(Articoli::findByCodice("00001")); }

    // Lets the event loop run for 20 ms before reading, so that an event delivered late is still
    // seen. The same wait gives weight to a check that nothing was announced.
    QStringList announced() {
        processEventsFor(20ms);
        return changed;
    }

    FakeErpServer server;
    ErpTestCompany erp{server};
    // Shared with ArticoloDialogs, while the test keeps its own pointer to set answers and read
    // the counter.
    std::shared_ptr<ScriptedArticoloDialogs> dialogs = std::make_shared<ScriptedArticoloDialogs>();
    ScriptedViewContext context;
    QStringList changed;

private:
    // These two come after changed so that they are destroyed before it: first the subscription,
    // then the listener, then the list the handler writes to.
    QObject listener;
    EventSubscription subscription;
};
} // namespace

TEST_F(ArticoliServerActionsTest, AnAcceptedAdjustmentUpdatesTheBalancesAndAnnouncesTheArticle) {
    dialogs->esistenzaAnswer = 12;
    // The action gets a shared pointer because it updates the caller's article as well as the
    // stored row; both are compared below.
    const auto target = std::make_shared<Articoli>(articolo());

    EXPECT_TRUE(waitForTask(ArticoliServerActions::showRettificaSaldi(context, target)));

    const auto requests = server.requestsAt("/articolo/magazzino/rettifica");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query.queryItemValue("articolo"), "00001");
    EXPECT_EQ(requests[0].query.queryItemValue("magazzino"), "M1");
    EXPECT_EQ(requests[0].query.queryItemValue("esistenza").toDouble(), 12);
    const auto saldo = company.rows("SaldiMag").at(0);
    EXPECT_EQ(saldo.value("esistenza").toDouble(), 12);
    EXPECT_EQ(saldo.value("disponibilitaFisc").toDouble(), 12);
    // The row started with 2 ordered and 1 committed. An accepted adjustment overwrites these as
    // well, not just the stock.
    EXPECT_EQ(saldo.value("ordinato").toDouble(), 0);
    EXPECT_EQ(saldo.value("impegnato").toDouble(), 0);
    EXPECT_EQ(target->esistenza, 12);
    EXPECT_EQ(target->disponibilita, 12);
    EXPECT_EQ(target->ordinato, 0);
    EXPECT_EQ(announced(), QStringList({"00001"}));
    EXPECT_TRUE(context.toasts.empty());
    // Back at 0, so no waiting display is left open once the action has ended.
    EXPECT_EQ(context.waitingOpen, 0);
}

TEST_F(ArticoliServerActionsTest, AnAdjustmentTheServerDoesNotTakeChangesNothingLocally) {
    struct Case {
        const char* name;
        std::function<void(FakeErpServer&)> fault;
        // Null where the wording is not checked, as for the dropped connection; the loop then
        // compares just the kind of toast.
        QString toast;
    };
    const std::vector<Case> cases = {
        {"refused",
         [](FakeErpServer& s) {
             // The refusal travels in the body of an answer with status 200, so the HTTP status
             // alone does not tell success from failure.
             s.failWithStatus("/articolo/magazzino/rettifica", 200,
                              R"({"result":false,"error_msg":"Articolo bloccato"})", true);
         },
         "Articolo bloccato"},
        {"refused without text",
         [](FakeErpServer& s) {
             // With no text from the server the user still gets a message, the fixed one expected
             // below.
             s.failWithStatus("/articolo/magazzino/rettifica", 200, R"({"result":false})", true);
         },
         "Nessuna risposta dal server"},
        {"dropped", [](FakeErpServer& s) { s.dropConnection("/articolo/magazzino/rettifica"); }, QString()},
    };
    dialogs->esistenzaAnswer = 12;
    for (const Case& c : cases) {
        // The server and the context are shared by the three cases. Without clearing both, an
        // earlier fault could answer for the next case and the count of one toast would fail from
        // the second case on.
        server.clearFaults();
        context.toasts.clear();
        c.fault(server);
        // Read again for each case, so the expected stock of 5 also confirms that the previous
        // case left the row alone.
        const auto target = std::make_shared<Articoli>(articolo());

        EXPECT_FALSE(waitForTask(ArticoliServerActions::showRettificaSaldi(context, target))) << c.name;

        EXPECT_EQ(storedEsistenza("M1"), 5) << c.name;
        EXPECT_EQ(target->esistenza, 5) << c.name;
        // Ends the test if no toast came, since the next lines index the first one.
        ASSERT_EQ(context.toasts.size(), 1u) << c.name;
        EXPECT_EQ(context.toasts[0].kind, ViewContext::ToastKind::Error) << c.name;
        if (!c.toast.isNull()) {
            EXPECT_EQ(context.toasts[0].text, c.toast) << c.name;
        }
    }
    EXPECT_TRUE(announced().isEmpty());
}

TEST_F(ArticoliServerActionsTest, AnArticleWithAutomaticBillOfMaterialsIsRefusedBeforeAnyDialog) {
    const auto target = std::make_shared<Articoli>(articolo());
    // Set on the object alone, not in the table, so the refusal depends on the article passed in.
    target->flagDBA = true;

    EXPECT_FALSE(waitForTask(ArticoliServerActions::showRettificaSaldi(context, target)));

    EXPECT_EQ(dialogs->opened, 0);
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts[0].text, "Impossibile rettificare articoli a distinta base automatica");
    // A plain notice, unlike the red one for a server refusal: the action declines by itself
    // before asking anyone.
    EXPECT_EQ(context.toasts[0].kind, ViewContext::ToastKind::Plain);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ArticoliServerActionsTest, ACancelledAdjustmentSendsNothing) {
    const auto target = std::make_shared<Articoli>(articolo());

    EXPECT_FALSE(waitForTask(ArticoliServerActions::showRettificaSaldi(context, target)));

    // One opened dialog tells this case from the refusal above, which also sends nothing but never
    // gets as far as a dialog.
    EXPECT_EQ(dialogs->opened, 1);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(context.toasts.empty());
}

TEST_F(ArticoliServerActionsTest, WithoutADialogBackEndNothingIsSent) {
    // Undoes the installation made in SetUp. Each of the three actions must then give up with an
    // empty or false result rather than call a missing back end.
    ArticoloDialogs::install(nullptr);
    const auto target = std::make_shared<Articoli>(articolo());

    EXPECT_FALSE(waitForTask(ArticoliServerActions::showRettificaSaldi(context, target)));
    EXPECT_FALSE(waitForTask(ArticoliServerActions::showPreOrdine(context, *target)));
    EXPECT_FALSE(waitForTask(ArticoliServerActions::showEtichette(context, *target, true)));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ArticoliServerActionsTest, AMissingBalanceRowIsNotCreated) {
    company.db().execute("DELETE FROM SaldiMag");
    dialogs->esistenzaAnswer = 3;
    // The article is still found without a balance row, so the action can start.
    const auto target = std::make_shared<Articoli>(articolo());

    // True although there is no row to update: the server took the adjustment, and that decides
    // the result.
    EXPECT_TRUE(waitForTask(ArticoliServerActions::showRettificaSaldi(context, target)));

    EXPECT_EQ(company.count("SaldiMag"), 0);
    // The object in memory takes the new figure even though the table stays empty.
    EXPECT_EQ(target->esistenza, 3);
}

TEST_F(ArticoliServerActionsTest, BalancesOfAnotherWarehouseChangeOnlyTheStoredRow) {
    // A second row for the same article. With M1 as default warehouse the dialog path would not
    // reach it, so updateSaldiMag is called directly with "M2" and a hand-made answer.
    addSaldo("M2", 7);
    const auto target = std::make_shared<Articoli>(articolo());
    const auto result = ApiRettificaSaldiMagResult::fromData(
        {{"result", true}, {"data", QVariantMap{{"esistenza", 9}, {"esistenzaFisc", 8}}}});

    waitForTask(ArticoliServerActions::updateSaldiMag(target, "M2", result));

    EXPECT_EQ(storedEsistenza("M2"), 9);
    EXPECT_EQ(storedEsistenza("M1"), 5);
    // The article in memory shows the stock of the default warehouse M1, so the 9 booked for M2
    // must not appear in it.
    EXPECT_EQ(target->esistenza, 5);
}

TEST_F(ArticoliServerActionsTest, ALabelRowIsGivenBackWithoutPrintingUnlessAsked) {
    PrefManager::changePrinterLabelArticoli(PrinterLabelArticoliType::orvane_plus);
    dialogs->etichetteAnswer = 4;

    // The third argument is left out here, and by default nothing is printed.
    const auto kept = waitForTask(ArticoliServerActions::showEtichette(context, articolo()));

    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->codiceArticolo, "00001");
    EXPECT_EQ(kept->quantita, 4);
    // The row is handed back unsaved: it has the id -1 and the Etichette table stays empty.
    EXPECT_EQ(kept->id, -1);
    EXPECT_TRUE(server.requestsAt("/articolo/labels/print").empty());
    EXPECT_EQ(company.count("Etichette"), 0);

    const auto printed = waitForTask(ArticoliServerActions::showEtichette(context, articolo(), true));

    ASSERT_TRUE(printed);
    const auto requests = server.requestsAt("/articolo/labels/print");
    ASSERT_EQ(requests.size(), 1u);
    // The quantity confirmed in the dialog goes out as the label count.
    EXPECT_TRUE(requests[0].body.contains("\"count\":4"));

    dialogs->etichetteAnswer.reset();
    EXPECT_FALSE(waitForTask(ArticoliServerActions::showEtichette(context, articolo(), true)));
    // Still the single request from the print above: asking for printing has no effect once the
    // dialog is cancelled.
    EXPECT_EQ(server.requestsAt("/articolo/labels/print").size(), 1u);
}

namespace {
// The server books the pre-order and answers with the stored row.
void answerPreOrdini(FakeErpServer& server) {
    server.route("GET", "/mobile/articolo/magazzino/preordine", [](const FakeErpServer::Request& request) {
        // Apart from the fixed id, the fields repeat the query parameters. A stored row therefore
        // shows what the action sent: a quantity of 3 goes out as "qta", comes back as "quantita"
        // and lands in PreOrdini.
        return FakeErpServer::ok(QJsonObject{{"id", 31},
                                             {"flagCF", request.query.queryItemValue("flagcf")},
                                             {"clienteFornitore", request.query.queryItemValue("clifor")},
                                             {"codiceArticolo", request.query.queryItemValue("articolo")},
                                             {"quantita", request.query.queryItemValue("qta").toDouble()},
                                             {"note", request.query.queryItemValue("note")}});
    });
}
} // namespace

TEST_F(ArticoliServerActionsTest, APreOrderIsBookedStoredAndAnnounced) {
    answerPreOrdini(server);
    // In order: the supplier code, the note and the quantity.
    dialogs->preOrdineAnswer = ArticoloDialogs::PreOrdine{"00007", "urgente", 3};

    EXPECT_TRUE(waitForTask(ArticoliServerActions::showPreOrdine(context, articolo())));

    const auto requests = server.requestsAt("/articolo/magazzino/preordine");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].query.queryItemValue("articolo"), "00001");
    // The dialog's answer has no such field; the action itself adds the "F" that marks the party
    // as a supplier.
    EXPECT_EQ(requests[0].query.queryItemValue("flagcf"), "F");
    EXPECT_EQ(requests[0].query.queryItemValue("clifor"), "00007");
    EXPECT_EQ(requests[0].query.queryItemValue("note"), "urgente");
    const auto rows = company.rows("PreOrdini");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("quantita").toDouble(), 3);
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts[0].text, "Articolo preordinato con successo");
    EXPECT_EQ(context.toasts[0].kind, ViewContext::ToastKind::Success);
    EXPECT_EQ(announced(), QStringList({"00001"}));
}

TEST_F(ArticoliServerActionsTest, APreOrderOfNoQuantityRemovesTheArticle) {
    answerPreOrdini(server);
    // This row has id 30 while the answer carries 31. The table ends up empty only if the old row
    // is found by something other than the answer's id and the answer with quantity 0 is not
    // stored in its place.
    company.insert("PreOrdini", {{"id", 30},
                                 {"flagCF", "F"},
                                 {"clienteFornitore", "00007"},
                                 {"codiceArticolo", "00001"},
                                 {"quantita", 2}});
    dialogs->preOrdineAnswer = ArticoloDialogs::PreOrdine{"00007", QString(), 0};

    // Removing an article is a success like booking one, and it is announced too; just the toast
    // differs in text and kind.
    EXPECT_TRUE(waitForTask(ArticoliServerActions::showPreOrdine(context, articolo())));

    EXPECT_EQ(company.count("PreOrdini"), 0);
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts[0].text, "Articolo rimosso dal preordine");
    EXPECT_EQ(context.toasts[0].kind, ViewContext::ToastKind::Warn);
    EXPECT_EQ(announced(), QStringList({"00001"}));
}

TEST_F(ArticoliServerActionsTest, ARefusedPreOrderIsShownInRedAndNotAnnounced) {
    // Again a refusal inside an answer with status 200. The dialog was confirmed, so the false
    // result comes from the server's reply.
    server.failWithStatus("/articolo/magazzino/preordine", 200,
                          R"({"result":false,"error_msg":"Fornitore bloccato"})");
    dialogs->preOrdineAnswer = ArticoloDialogs::PreOrdine{"00007", QString(), 3};

    EXPECT_FALSE(waitForTask(ArticoliServerActions::showPreOrdine(context, articolo())));

    EXPECT_EQ(company.count("PreOrdini"), 0);
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts[0].text, "Fornitore bloccato");
    EXPECT_EQ(context.toasts[0].kind, ViewContext::ToastKind::Error);
    EXPECT_TRUE(announced().isEmpty());
}

TEST_F(ArticoliServerActionsTest, ACancelledPreOrderSendsNothing) {
    EXPECT_FALSE(waitForTask(ArticoliServerActions::showPreOrdine(context, articolo())));

    // The dialog did open, so it is the missing answer that stops the action.
    EXPECT_EQ(dialogs->opened, 1);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(announced().isEmpty());
}
