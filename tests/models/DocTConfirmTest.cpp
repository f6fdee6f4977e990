#include "DocFixture.h"
#include "core/AppErrors.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/Articoli.h"
#include "models/DocumentiSync.h"
#include "models/IncassiPagamenti.h"
#include "models/RecordPrints.h"
#include "models/RiepilogoIVA.h"
#include "models/Scadenze.h"
#include "support/ScriptedViewContext.h"
#include "support/TaskOutcome.h"
#include "support/WaitForTask.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {
// Records the documents it is asked to print; a print can be made to fail.
class ConfirmPrints : public RecordPrints {
public:
    QCoro::Task<> printEstrattoConto(ViewContext&, PrinterType, QList<Scadenze>,
                                     std::optional<ClientiFornitori>) override {
        co_return;
    }
    QCoro::Task<bool> printRicevutaIncasso(ViewContext&, IncassiPagamenti) override { co_return true; }
    // The log entry reads id, row count and VAT summary count: document 7 with two rows and one
    // VAT rate gives "7:2 rows:1 iva". The throw comes before the entry is added, so a failed
    // print leaves no trace in the list. Being inside a coroutine, it reaches the caller when the
    // task is awaited.
    QCoro::Task<bool> printDocumento(ViewContext&, PrinterType, DocT doc, QList<DocR> rows,
                                     QList<RiepilogoIVA> riepilogo) override {
        if (fail)
            throw UserMessage(QStringLiteral("Stampante non raggiungibile"));
        printed << QStringLiteral("%1:%2 rows:%3 iva").arg(doc.id).arg(rows.size()).arg(riepilogo.size());
        co_return true;
    }
    QCoro::Task<bool> printScontrino(ViewContext&, DocT doc, QList<DocR> rows) override {
        printed << QStringLiteral("scontrino %1:%2 rows").arg(doc.id).arg(rows.size());
        co_return true;
    }

    bool fail = false;
    QStringList printed;
};

// Numbered invoices of a customer paying at 30 days, with the summary right.
class DocTConfirmTest : public DocFixture {
protected:
    // The base set-up comes first because the statements below need its company database. RD1 is
    // both the cassa2Pagamento parameter and the payment of the drafts from bozza(); the
    // confirmation test expects cassa 2 on the "I" summary row of such a document. The counter
    // starts at 14, so the next number is 15.
    void SetUp() override {
        DocFixture::SetUp();
        PrefManager::initialize();
        loadDocParams({{"sommario", true}}, {{"cassa2Pagamento", "RD1"}});
        company.db().execute("UPDATE TipiDoc SET keyProg = 'FT', causaleMag = 'VEN', enabled = -1");
        company.insert("Pagamenti", {{"codice", "RD1"}, {"descrizione", "Rimessa"}, {"tipo", "RD"}});
        company.insert("PagamentiRate", {{"codice", "RD1"}, {"indice", 1}, {"tipo", "DF"}, {"giorni", 30}});
        setCounter(14);
    }
    void TearDown() override {
        // The installed printer object and the printer choices are reached through static calls
        // and would outlive the test, so they are reset here.
        // ConfirmedDocumentPrintsOnThePrinterOfItsKind relies on starting with no printer chosen.
        RecordPrints::install(nullptr);
        PrefManager::changePrinter(PrinterType::NONE);
        PrefManager::changePrinterScontrini(PrinterScontriniType::NONE);
    }

    // Key of the counter row for series FT in 2024. It has to match the key built by the code
    // under test character by character, including the quotes and the run of blanks in the last
    // part; otherwise counter() would read a row that confirmation does not touch.
    static QString chiave() { return QStringLiteral("Documenti\\'FT'\\'2024'\\'          '"); }
    void setCounter(qint64 value) {
        company.db().execute("INSERT OR REPLACE INTO Progressivi (chiave, prog) VALUES (?, ?)",
                             {chiave(), value});
    }
    qint64 counter() {
        // The result is dereferenced without a check, so the counter row must exist; setCounter in
        // SetUp provides it.
        return company.db()
            .selectValue("SELECT prog FROM Progressivi WHERE chiave = ?", {chiave()})
            ->toLongLong();
    }

    // A stored draft showing the next number, with one row of 100 + VAT unless empty.
    DocT bozza(bool withRow = true) {
        DocT doc = documento();
        // keyProg has to be set before recalcProgressivo, since it selects the counter. That call
        // proposes counter + 1 without taking it: numeroDoc becomes 15 and the stored counter
        // stays 14 until the confirmation.
        doc.keyProg = "FT";
        doc.pagamento = "RD1";
        doc.flagPrimanota = true;
        waitForTask(doc.recalcProgressivo());
        // The header is stored before its row because the row refers to the header's id. With the
        // row, recalc brings the total to 100 + 22% = 122.
        store(doc);
        if (withRow) {
            storeRow(doc, "00001", 100, "22");
            recalc(doc);
        }
        return doc;
    }

    int rowsOf(const QString& table, qint64 idDoc) {
        // A table name cannot be a bound parameter in SQL, so it is pasted into the text and
        // callers pass literals; the id is bound.
        return company.db()
            .selectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE idDoc = ?").arg(table), {idDoc})
            ->toInt();
    }

    // Gives the text of a UserMessage thrown by the task, or nullopt if it finished. The bool
    // result is dropped, so nullopt does not tell true from false. Another kind of exception
    // passes through rethrow and fails the test; tests that expect a database error use
    // waitForOutcome directly.
    static std::optional<QString> failureOf(QCoro::Task<bool> task) {
        const auto outcome = waitForOutcome(std::move(task));
        try {
            outcome.rethrow();
        } catch (const UserMessage& e) {
            return e.text();
        }
        return std::nullopt;
    }

    // The document events fired while running the task (tasks start at once: the listener comes first).
    template <typename T> QList<ChangedDocEvent> eventsOf(QCoro::Task<T> task) {
        waitForTask(std::move(task));
        // Events may be delivered through the event loop after the task has ended, so it runs for
        // a moment more. The exchange then hands over the list and leaves it empty, so that a
        // second call in the same test does not count the earlier events again.
        processEventsFor(std::chrono::milliseconds(20));
        return std::exchange(events, {});
    }

    // Declared before the subscription because the listener writes into it: members are built in
    // this order and destroyed in reverse, so the list exists for as long as the subscription
    // does.
    QList<ChangedDocEvent> events;
    EventSubscription subscription = EventBus::instance().listen<ChangedDocEvent>(
        nullptr, [this](const ChangedDocEvent& event) { events << event; });
};

TEST_F(DocTConfirmTest, ConfirmingWithoutRowsFailsAndLeavesNumberAndCounter) {
    DocT doc = bozza(false);
    ASSERT_EQ(doc.numeroDoc, 15);

    EXPECT_EQ(failureOf(doc.confirm()), "Ci deve essere almeno una riga");
    EXPECT_EQ(doc.numeroDoc, 15);
    EXPECT_FALSE(doc.flagConfermato);
    EXPECT_EQ(doc.flagInviato, 0);
    EXPECT_EQ(counter(), 14);
    EXPECT_EQ(company.rows("DocT").first()["flagConfermato"].toInt(), 0);
}

// The header was never stored, so a failed attempt must not leave it with an id, a number or a
// guid; a later save still has to see a new document.
TEST_F(DocTConfirmTest, FailedConfirmationOfANewHeaderLeavesItNew) {
    DocT doc = documento();
    doc.keyProg = "FT";
    EXPECT_EQ(failureOf(doc.confirm()), "Ci deve essere almeno una riga");
    EXPECT_EQ(doc.id, -1);
    EXPECT_EQ(doc.numeroDoc, 0);
    EXPECT_TRUE(doc.guid.isEmpty());
    EXPECT_EQ(company.count("DocT"), 0);
    EXPECT_EQ(counter(), 14);
}

// The conflict is not a duplicate number: the draft holds 15 and the confirmed document found in
// its way is FT 20. That one is inserted straight into the table, which leaves the counter at 14.
TEST_F(DocTConfirmTest, NumberConflictRollsBackTheCounterAndRestoresTheNumber) {
    DocT later = documento();
    later.keyProg = "FT";
    later.numeroDoc = 20;
    later.flagConfermato = true;
    later.dataDoc = OVDateTime::local(2024, 3, 20);
    company.insert("DocT", later.toMap());
    DocT doc = bozza();

    const auto failure = failureOf(doc.confirm());
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->startsWith("Conflitto numerazione con il documento:\nFT n° 20"));
    EXPECT_EQ(doc.numeroDoc, 15);
    EXPECT_EQ(counter(), 14);
    // Ordered by id, the last row is the draft, because the conflicting document was inserted
    // before it.
    EXPECT_EQ(company.rows("DocT", "id").last()["flagConfermato"].toInt(), 0);
}

TEST_F(DocTConfirmTest, ConfirmationNumbersAndWritesMovementsOpenItemsAndSummaryRows) {
    DocT doc = bozza();
    // The deposit of 22 splits the total of 122, leaving 100 due, hence at least two open items
    // below. It is set in memory after the draft was stored, so confirm has to save it as well.
    doc.changeAcconto(22);

    EXPECT_TRUE(waitForTask(doc.confirm()));
    EXPECT_EQ(doc.numeroDoc, 15);
    EXPECT_EQ(counter(), 15);
    EXPECT_TRUE(doc.flagConfermato);
    // -3 marks a document queued for sending. Booleans are stored as -1 for true, which is why the
    // column is compared with -1 and the field with true.
    EXPECT_EQ(doc.flagInviato, -3);
    const QVariantMap stored = company.rows("DocT").first();
    EXPECT_EQ(stored["flagConfermato"].toInt(), -1);
    EXPECT_EQ(stored["flagInviato"].toInt(), -3);
    EXPECT_EQ(stored["turno"].toLongLong(), company.rows("Turni").first()["id"].toLongLong());
    EXPECT_EQ(rowsOf("MovArt", doc.id), 1);
    EXPECT_GE(rowsOf("Scadenze", doc.id), 2);
    const auto sommario = company.rows("Sommario", "id");
    ASSERT_EQ(sommario.size(), 2);
    EXPECT_EQ(sommario[0]["tipo"].toString(), "C");
    EXPECT_DOUBLE_EQ(sommario[0]["importo"].toDouble(), 122);
    EXPECT_EQ(sommario[1]["tipo"].toString(), "I");
    EXPECT_EQ(sommario[1]["cassa"].toInt(), 2);

    // Confirming a second time succeeds without effect on the numbering: the counter stays at 15
    // and no second number is taken.
    EXPECT_TRUE(waitForTask(doc.confirm()));
    EXPECT_EQ(counter(), 15);
}

TEST_F(DocTConfirmTest, FailureLateInTheSaveLeavesNothingOfTheConfirmation) {
    // The trigger makes the insert into Sommario fail, so whatever the same confirmation wrote
    // before that point has to be rolled back with it.
    company.db().execute(
        "CREATE TRIGGER no_summary BEFORE INSERT ON Sommario BEGIN SELECT RAISE(ABORT, 'no'); END");
    DocT doc = bozza();
    // Storing the draft's row can already write stock movements. Clearing them makes the count of
    // 0 below speak for the confirmation alone.
    company.db().execute("DELETE FROM MovArt");

    EXPECT_TRUE(waitForOutcome(doc.confirm()).error);
    EXPECT_FALSE(doc.flagConfermato);
    EXPECT_EQ(doc.numeroDoc, 15);
    EXPECT_EQ(counter(), 14);
    EXPECT_EQ(company.count("MovArt"), 0);
    EXPECT_EQ(company.count("Scadenze"), 0);
    EXPECT_EQ(company.rows("DocT").first()["flagConfermato"].toInt(), 0);
}

// Removing the confirmed document also gives its number back: the counter goes from 15 to 14.
TEST_F(DocTConfirmTest, DeletingADocumentRemovesWhatItWrote) {
    DocT doc = bozza();
    ASSERT_TRUE(waitForTask(doc.confirm()));

    waitForTask(doc.remove());
    for (const char* table : {"DocT", "DocR", "MovArt", "Scadenze", "Sommario"})
        EXPECT_EQ(company.count(table), 0) << table;
    EXPECT_EQ(counter(), 14);
}

TEST_F(DocTConfirmTest, DeleteByIdSparesConfirmedDocuments) {
    DocT confermato = bozza();
    ASSERT_TRUE(waitForTask(confermato.confirm()));
    DocT draft = bozza();

    // deleteById works inside the transaction of its caller, who also commits. The confirmed
    // document is skipped, the draft is deleted, and the unknown id 9999 passes without an error.
    auto transaction = waitForTask(company.db().transaction());
    waitForTask(DocT::deleteById(confermato.id, *transaction));
    waitForTask(DocT::deleteById(draft.id, *transaction));
    waitForTask(DocT::deleteById(9999, *transaction));
    transaction->commit();
    EXPECT_EQ(company.count("DocT"), 1);
    EXPECT_EQ(company.rows("DocT").first()["id"].toLongLong(), confermato.id);
}

TEST_F(DocTConfirmTest, ACopyStillTakingASentDocumentForADraftChangesNothingAndSaysSo) {
    auto prints = std::make_shared<ConfirmPrints>();
    RecordPrints::install(prints);
    ASSERT_TRUE(PrefManager::changePrinter(PrinterType::PDF));
    // The draft is kept as it was before the confirmation, with flagConfermato false and
    // flagInviato 0, while its row in the database moves on to confirmed and then sent (-1).
    // Copies of it play a screen that still shows the old state.
    const DocT draft = bozza();
    DocT sent = draft;
    ASSERT_TRUE(waitForTask(sent.confirm()));
    company.db().execute("UPDATE DocT SET flagInviato = -1, sendResult = 'Ok', "
                         "dataInvio = '2024-03-16 10:00:00' WHERE id = ?",
                         {sent.id});
    // Snapshots taken after the document was marked as sent; the refused operations must leave the
    // tables equal to them.
    const QList<QVariantMap> stored = company.rows("DocT");
    const QList<QVariantMap> rows = company.rows("DocR");
    const QList<QVariantMap> openItems = company.rows("Scadenze");

    ScriptedViewContext context;
    // A row the copy would add, kept alive while the posting waits.
    DocR row(draft.id);
    row.articolo = "00002";
    row.prezzo = 5;
    row.codiceIVA = "22";
    row.quantita = 1;
    const std::pair<const char*, std::function<QCoro::Task<bool>(DocT&)>> operations[] = {
        {"confirm",
         [](DocT& doc) {
             return doc.confirm();
         }},
        {"send",
         [&context](DocT& doc) {
             return doc.saveFromUI(context, true);
         }},
        {"leave",
         [&context](DocT& doc) {
             return doc.saveFromUI(context);
         }},
        {"leave without rows",
         [&context](DocT& doc) {
             // Leaving an empty document can delete it, as
             // LeavingTheScreenSavesOrDeletesAndAnnounces shows. Here the count of 0 is wrong,
             // because the stored document has a row, and the document must survive.
             doc.cnt = 0;
             return doc.saveFromUI(context);
         }},
        {"add a row",
         [&row](DocT& doc) {
             return doc.postRow(row);
         }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        DocT copy = draft;
        copy.note = "modificato";
        // The dialogs and events are shared by the rounds of the loop, so leftovers of one
        // operation would be taken for the result of the next.
        context.errorDialogs.clear();
        events.clear();
        // The refusal arrives in two ways: confirm and postRow throw it, while saveFromUI shows it
        // as an error dialog. Both are brought into one value so that a single check covers them.
        std::optional<QString> refusal = failureOf(operation(copy));
        if (!refusal && !context.errorDialogs.isEmpty())
            refusal = context.errorDialogs.first();
        processEventsFor(std::chrono::milliseconds(20));
        EXPECT_EQ(refusal, DocT::alreadyConfirmed);
        EXPECT_TRUE(events.isEmpty());
        // The copy shows the document as stored.
        EXPECT_EQ(copy.flagInviato, -1);
        EXPECT_TRUE(copy.flagConfermato);
        EXPECT_EQ(copy.numeroDoc, 15);
        // The unsaved "modificato" is gone: the refusal reloads the copy from the database instead
        // of just rejecting the operation.
        EXPECT_TRUE(copy.note.isEmpty());
        EXPECT_EQ(company.rows("DocT"), stored);
        EXPECT_EQ(company.rows("DocR"), rows);
        EXPECT_EQ(company.rows("Scadenze"), openItems);
        EXPECT_EQ(counter(), 15);
    }
    // A printer is chosen, so a "send" that got past the refusal would have left an entry here.
    EXPECT_TRUE(prints->printed.isEmpty());
}

// The outcome depends on the party kind, the payment type and the bank's cash account. RB with a
// bank lacking that account passes for a customer and fails for a supplier, while BO needs the
// account for a customer. A bank code missing from the table passes.
TEST_F(DocTConfirmTest, ValidationRules) {
    company.insert("Pagamenti", {{"codice", "RB"}, {"tipo", "RB"}});
    company.insert("Pagamenti", {{"codice", "BO"}, {"tipo", "BO"}});
    company.insert("Banche", {{"codice", "NOC"}, {"descrizione", "Senza cassa"}});
    company.insert("Banche", {{"codice", "CAS"}, {"descrizione", "Con cassa"}, {"cassa", "01"}});
    const struct {
        const char* name;
        QString party;
        QString pagamento;
        QString banca;
        qint64 cnt;
        double residuo;
        std::optional<QString> failure;
    } cases[] = {
        {"BankRequired", "C00001", "RB", "", 1, 0, "Banca obbligatoria"},
        {"CustomerBankTransferNeedsACashAccount", "C00001", "BO", "NOC", 1, 0,
         "La banca specificata non è valida per il tipo di pagamento impostato"},
        {"CustomerBankWithCashAccount", "C00001", "BO", "CAS", 1, 0, std::nullopt},
        {"CustomerRibaNeedsNoCashAccount", "C00001", "RB", "NOC", 1, 0, std::nullopt},
        {"SupplierRibaNeedsACashAccount", "F00001", "RB", "NOC", 1, 0,
         "La banca specificata non è valida per il tipo di pagamento impostato"},
        {"UnknownBankPasses", "F00001", "RB", "ZZZ", 1, 0, std::nullopt},
        {"NoRows", "C00001", "RD1", "", 0, 0, "Ci deve essere almeno una riga"},
        {"NegativeAmountDue", "C00001", "RD1", "", 1, -0.01, "Impossibile confermare con residuo negativo"},
    };
    for (const auto& c : cases) {
        // No rows are stored for these cases, so cnt and residuo are set by hand and the
        // validation goes by the header's own fields. A residuo of -0.01 is already enough to be
        // refused.
        DocT doc = documento();
        doc.clienteFornitoreKey = c.party;
        doc.pagamento = c.pagamento;
        doc.banca = c.banca;
        doc.cnt = c.cnt;
        doc.residuo = c.residuo;
        doc.flagPrimanota = true;
        // internalValidate returns no value, while failureOf takes a Task<bool>, hence the
        // wrapper. The document is a by-value parameter, so the coroutine holds its own copy while
        // it runs.
        EXPECT_EQ(failureOf([](DocT d) -> QCoro::Task<bool> {
                      co_await d.internalValidate(*OVMDatabase::dbEx());
                      co_return true;
                  }(doc)),
                  c.failure)
            << c.name;
    }
}

TEST_F(DocTConfirmTest, ARowPricedInfiniteByTheDownloadCannotBeConfirmed) {
    // SQLite keeps an overflowing real of the server's database as infinity.
    addPrezzo("00002", "L1", std::numeric_limits<double>::infinity());
    DocT doc = bozza();
    // The list is set before the row is built because withArticolo takes the price from the
    // document's list. The asserts on infinity further down guard the premise: with a finite price
    // the refusal would have another cause.
    doc.listino = "L1";
    store(doc);
    const auto articolo = waitForTask(Articoli::findByCodice("00002"));
    ASSERT_TRUE(articolo.has_value());
    DocR infinite = waitForTask(DocR::withArticolo(doc, *articolo));
    ASSERT_TRUE(std::isinf(infinite.prezzo));
    storeRow(infinite);
    recalc(doc);
    ASSERT_TRUE(std::isinf(doc.totaleDoc));

    // The bad row is the second, after the one from bozza(), and the message names its position
    // and article. The refusal keeps the document out of sendableItems too.
    EXPECT_EQ(failureOf(doc.confirm()), "Riga 2 (Articolo 00002): importo non valido");

    const DocT stored = reread(doc);
    EXPECT_FALSE(stored.flagConfermato);
    EXPECT_EQ(stored.flagInviato, 0);
    EXPECT_EQ(counter(), 14);
    EXPECT_TRUE(waitForTask(DocumentiSync::sendableItems(true)).isEmpty());
}

TEST_F(DocTConfirmTest, ATotalThatIsNotANumberCannotBeConfirmed) {
    DocT doc = bozza();
    // The row itself is finite, so the check of single rows has nothing to report and the one on
    // the document total must catch the value.
    doc.speseTrasporto = std::numeric_limits<double>::infinity();

    EXPECT_EQ(failureOf(doc.confirm()), "Totale documento non valido");
    EXPECT_FALSE(reread(doc).flagConfermato);
}

TEST_F(DocTConfirmTest, LeavingTheScreenSavesOrDeletesAndAnnounces) {
    ScriptedViewContext context;
    // A document just created and left without rows is discarded. It was already stored, so its
    // disappearance is still announced, with both deleted and isNew set.
    DocT empty = bozza(false);
    empty.creatingNew = true;
    auto fired = eventsOf(empty.saveFromUI(context));
    ASSERT_EQ(fired.size(), 1);
    EXPECT_TRUE(fired[0].deleted);
    EXPECT_TRUE(fired[0].isNew);
    EXPECT_FALSE(fired[0].noSync);
    EXPECT_EQ(company.count("DocT"), 0);

    DocT doc = bozza();
    // The note is changed after the draft was stored, so finding it in the table shows that
    // leaving the screen saved it. This time the event reports a plain change.
    doc.note = "Consegna al mattino";
    fired = eventsOf(doc.saveFromUI(context));
    ASSERT_EQ(fired.size(), 1);
    EXPECT_FALSE(fired[0].deleted);
    EXPECT_FALSE(fired[0].isNew);
    EXPECT_EQ(fired[0].id, doc.id);
    EXPECT_EQ(company.rows("DocT").first()["note"].toString(), "Consegna al mattino");
}

TEST_F(DocTConfirmTest, FailedConfirmationFromTheScreenIsShownAndUndone) {
    ScriptedViewContext context;
    DocT doc = bozza(false);
    doc.note = "prima";
    // Starts as true so that the false below can only come from saveFromUI. The result leaves
    // through a pointer because eventsOf drops the value of the task it runs.
    bool done = true;
    const auto fired = eventsOf([](DocT* d, ViewContext* c, bool* result) -> QCoro::Task<bool> {
        *result = co_await d->saveFromUI(*c, true);
        co_return true;
    }(&doc, &context, &done));
    EXPECT_FALSE(done);
    EXPECT_TRUE(fired.isEmpty());
    EXPECT_EQ(context.errorDialogs, QStringList{"Ci deve essere almeno una riga"});
    EXPECT_FALSE(doc.flagConfermato);
    EXPECT_EQ(doc.flagInviato, 0);
    // Only the marks of the confirmation are undone; the unsaved note stays in the object for the
    // user to go on with. The refusal of a stale copy differs, as it reloads the document.
    EXPECT_EQ(doc.note, "prima");
}

// Printing comes after the confirmation has been stored, so its failure cannot undo it: saveFromUI
// still returns true, the change is announced once, and the print error appears in a dialog.
TEST_F(DocTConfirmTest, PrintFailureAfterConfirmationKeepsTheDocumentConfirmed) {
    ScriptedViewContext context;
    auto prints = std::make_shared<ConfirmPrints>();
    prints->fail = true;
    RecordPrints::install(prints);
    ASSERT_TRUE(PrefManager::changePrinter(PrinterType::PDF));
    DocT doc = bozza();

    bool done = false;
    const auto fired = eventsOf([](DocT* d, ViewContext* c, bool* result) -> QCoro::Task<bool> {
        *result = co_await d->saveFromUI(*c, true);
        co_return true;
    }(&doc, &context, &done));
    EXPECT_TRUE(done);
    EXPECT_TRUE(doc.flagConfermato);
    EXPECT_EQ(company.rows("DocT").first()["flagConfermato"].toInt(), -1);
    EXPECT_EQ(fired.size(), 1);
    EXPECT_EQ(context.errorDialogs, QStringList{"Stampante non raggiungibile"});
}

TEST_F(DocTConfirmTest, ConfirmedDocumentPrintsOnThePrinterOfItsKind) {
    ScriptedViewContext context;
    auto prints = std::make_shared<ConfirmPrints>();
    RecordPrints::install(prints);
    DocT doc = bozza();
    ASSERT_TRUE(waitForTask(doc.saveFromUI(context, true)));
    // With no printer chosen the confirmation succeeds and printing is skipped.
    EXPECT_TRUE(prints->printed.isEmpty());

    ASSERT_TRUE(PrefManager::changePrinter(PrinterType::BLUETOOTH));
    EXPECT_TRUE(waitForTask(DocT::printDocumento(context, doc.id)));
    EXPECT_EQ(prints->printed, QStringList{QStringLiteral("%1:1 rows:1 iva").arg(doc.id)});
    // An id without a document gives false. A missing printer gives true, as the receipt case
    // below shows.
    EXPECT_FALSE(waitForTask(DocT::printDocumento(context, doc.id + 100)));

    company.insert("TipiDoc", {{"codice", "SC"}, {"descrizione", "Scontrino"}, {"causaleMag", "VEN"}});
    // Once the document is of type SC, the printer chosen for ordinary documents no longer applies
    // and printDocumento looks at the receipt printer setting. While that is NONE nothing is
    // printed, yet the call returns true.
    company.db().execute("UPDATE DocT SET tipoDoc = 'SC'");
    prints->printed.clear();
    EXPECT_TRUE(waitForTask(DocT::printDocumento(context, doc.id)));
    EXPECT_TRUE(prints->printed.isEmpty());
    ASSERT_TRUE(PrefManager::changePrinterScontrini(PrinterScontriniType::EPSON_ETHERNET));
    EXPECT_TRUE(waitForTask(DocT::printDocumento(context, doc.id)));
    EXPECT_EQ(prints->printed, QStringList{QStringLiteral("scontrino %1:1 rows").arg(doc.id)});
}

TEST_F(DocTConfirmTest, ServerDocumentTakenAsNewStoresItsRowsWithItsFirstSave) {
    DocT server = documento();
    server.id = -2;
    server.guid = "SERVER-GUID";
    server.numeroDoc = 0;
    server.flagConfermato = true;
    server.flagInviato = -1;
    DocR row(std::nullopt);
    row.id = 77;
    row.articolo = "00001";
    row.prezzo = 10;
    row.quantita = 3;
    row.codiceIVA = "22";
    row.recalc();
    // The same row is passed twice with the same id 77. Both must end up as separate rows, so the
    // ids that came from the server cannot be kept as keys.
    server.applyFetchedRows({row, row});

    // Turns the fetched document into a local draft: its old guid moves to sourceGuid, a new one
    // is made, and the confirmed and sent marks are cleared.
    server.forceAsNew();
    EXPECT_EQ(server.sourceGuid, "SERVER-GUID");
    EXPECT_NE(server.guid, "SERVER-GUID");
    EXPECT_TRUE(server.creatingNew);
    EXPECT_FALSE(server.flagConfermato);
    EXPECT_EQ(server.flagInviato, 0);

    store(server);
    // The fetched rows are consumed by the first save, so that a later save does not store them
    // again. The total is 2 rows x 3 x 10 = 60, plus 22% = 73.2.
    EXPECT_FALSE(server.fetchedRows.has_value());
    EXPECT_EQ(rowsOf("DocR", server.id), 2);
    EXPECT_EQ(rowsOf("MovArt", server.id), 2);
    const QVariantMap stored = company.rows("DocT").first();
    EXPECT_EQ(stored["cnt"].toInt(), 2);
    EXPECT_DOUBLE_EQ(stored["totaleDoc"].toDouble(), 73.2);
}

TEST_F(DocTConfirmTest, FailedFirstSaveOfAServerDocumentLeavesNoRows) {
    // Movements are written after their row exists, so aborting them tests that the rows and the
    // header share one transaction with them.
    company.db().execute(
        "CREATE TRIGGER no_moves BEFORE INSERT ON MovArt BEGIN SELECT RAISE(ABORT, 'no'); END");
    DocT server = documento();
    server.id = -2;
    DocR row(std::nullopt);
    row.articolo = "00001";
    row.quantita = 1;
    server.applyFetchedRows({row});
    server.forceAsNew();

    EXPECT_TRUE(waitForOutcome(server.save()).error);
    EXPECT_EQ(company.count("DocR"), 0);
    EXPECT_EQ(company.count("DocT"), 0);
}
} // namespace
