/*
 * Exercises cash-ins and payments against the fixture's company database: the dates and shift they
 * get when built, the amounts spread over the cash registers, saving, and the printing of a
 * receipt. The clock is pinned and one customer is stored before each test, so expected dates and
 * the balance are exact. A helper coroutine saves a cash-in, its settlement row and the settled
 * item through one transaction, and the tests compare a rollback with a commit. Receipts go
 * through the globally installed RecordPrints, which a scripted class replaces and which is
 * cleared again after each test.
 */
#include "models/IncassiPagamenti.h"

#include "MasterDataFixture.h"
#include "core/AppErrors.h"
#include "core/Clock.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/ClientiFornitori.h"
#include "models/RecordPrints.h"
#include "support/ScriptedViewContext.h"
#include "support/WaitForTask.h"

#include <QRegularExpression>

namespace {
// Answers receipts with a scripted outcome and records the records it was given.
class ReceiptPrints : public RecordPrints {
public:
    // Does nothing, since these tests only look at receipts; it is here so that the class
    // overrides both print calls.
    QCoro::Task<> printEstrattoConto(ViewContext&, PrinterType, QList<Scadenze>,
                                     std::optional<ClientiFornitori>) override {
        co_return;
    }
    QCoro::Task<bool> printRicevutaIncasso(ViewContext&, IncassiPagamenti incasso) override {
        // The id is noted before the outcome is returned, so a receipt that reports failure still
        // counts as attempted.
        printed << incasso.id;
        co_return outcome;
    }

    bool outcome = false;
    QList<qint64> printed;
};

class IncassiPagamentiTest : public MasterDataFixture {
protected:
    void SetUp() override {
        // A default registration date is read from this clock; with a running clock the exact
        // comparison with 10:15 would fail.
        Clock::setNowForTests(QDateTime(QDate(2024, 3, 5), QTime(10, 15, 0)));
        // The full key is the party flag followed by the code, "C" + "00001", which is what the
        // cash-ins built below point to.
        company.insert("ClientiFornitori", {{"fullKey", "C00001"}, {"flagCF", "C"}, {"codice", "00001"}});
    }
    // The installed back end is global, so a scripted one left here would also serve the tests
    // that run afterwards.
    void TearDown() override { RecordPrints::install(nullptr); }

    // Puts 50 in the first of the six registers, the same amount that the settlement row in
    // record() carries.
    static IncassiPagamenti incasso() {
        return IncassiPagamenti("C", "00001", std::nullopt, false, {50, 0, 0, 0, 0, 0}, 0);
    }

    // Reads the stored balance directly, past the models. The result is dereferenced unchecked,
    // which relies on the customer inserted by SetUp.
    double saldo() {
        return company.db()
            .selectValue("SELECT saldo FROM ClientiFornitori WHERE fullKey = 'C00001'")
            ->toDouble();
    }

    // In one transaction: the cash-in, its settlement row and the settled item with what is left of it.
    static QCoro::Task<qint64> record(IncassiPagamenti incasso, bool commit) {
        auto starting = OVMDatabase::dbEx()->transaction();
        const auto transaction = co_await std::move(starting);
        // The cash-in goes first because the settlement's serial is derived from the id that this
        // save assigns.
        co_await incasso.save(transaction.get());
        Scadenze settlement(true, Scadenze::serialOf(incasso.id), 1, "00001", "C", false,
                            Scadenze::tipoSaldo);
        settlement.importo = 50;
        // The reference pair SRV1 and 1 names the item saved below, which ties the settlement to
        // what it pays.
        settlement.scadenzaRif = "SRV1";
        settlement.numeroRif = 1;
        co_await settlement.save(transaction.get());
        Scadenze item(false, "SRV1", 1, "00001", "C", false, Scadenze::tipoRata);
        item.importo = 120;
        // What is left after the cash-in: 120 - 50 = 70, later expected as the customer's balance.
        item.residuo = 70;
        co_await item.save(transaction.get());
        // Without a commit the transaction ends with the coroutine and everything saved through it
        // is undone.
        if (commit)
            transaction->commit();
        co_return incasso.id;
    }
};
} // namespace

TEST_F(IncassiPagamentiTest, DatesAndShiftWhenBuilt) {
    // With no date given, dataReg takes the pinned time and dataDoc only its day, at midnight.
    const IncassiPagamenti now = incasso();
    EXPECT_EQ(now.dataReg, OVDateTime::local(2024, 3, 5, 10, 15));
    EXPECT_EQ(now.dataDoc, OVDateTime::local(2024, 3, 5));
    EXPECT_EQ(now.turno, 1);
    EXPECT_TRUE(now.isNew());

    IncassiPagamenti::Options noShift;
    // A shift of 0 does not survive construction: the record ends up with shift 1, just like one
    // built without options.
    noShift.turno = 0;
    const IncassiPagamenti earlier("F", "00002", OVDateTime::local(2024, 2, 1, 8, 0), true, {}, 0, noShift);
    EXPECT_EQ(earlier.dataDoc, OVDateTime::local(2024, 2, 1));
    EXPECT_EQ(earlier.turno, 1);

    IncassiPagamenti::Options withDay;
    // An explicit document date wins over the registration date, but loses its time: 20 January
    // 17:45 becomes 20 January 00:00.
    withDay.dataDoc = OVDateTime::local(2024, 1, 20, 17, 45);
    const IncassiPagamenti dated("C", "00001", OVDateTime::local(2024, 2, 1, 8, 0), false, {}, 0, withDay);
    EXPECT_EQ(dated.dataDoc, OVDateTime::local(2024, 1, 20));
}

TEST_F(IncassiPagamentiTest, AmountsFromTheCodesOfTheCashRegisters) {
    loadParams({{"cassa1", "CON"}, {"cassa2", "BAN"}, {"cassa4", "ASS"}, {"cassaAbbuoni", "ABB"}});
    // Amounts are placed by register code: CON is cassa1 and fills slot 0, BAN is cassa2 and fills
    // slot 1. ASS has no amount, so slot 3 stays 0. The 7 under XXX belongs to no register and is
    // dropped, and ABB goes to the separate allowance field.
    const QVariantMap importi = {{"CON", 10.5}, {"BAN", 20.0}, {"", 99.0}, {"ABB", 1.5}, {"XXX", 7.0}};
    const IncassiPagamenti record = IncassiPagamenti::fromImporti("C", "00001", std::nullopt, false, importi);
    EXPECT_EQ(record.importoCassa, (std::array<double, 6>{10.5, 20, 0, 0, 0, 0}));
    EXPECT_EQ(record.importoCassaAbbuoni, 1.5);
}

TEST_F(IncassiPagamentiTest, AmountsNeedTheServerParameters) {
    // No parameters are loaded in this test, so the register codes cannot be resolved and the call
    // throws instead of returning zero amounts.
    EXPECT_THROW(IncassiPagamenti::fromImporti("C", "00001", std::nullopt, false, {}),
                 InvalidParamsException);
}

TEST_F(IncassiPagamentiTest, SaveGivesAGuidAndTheOpenShift) {
    IncassiPagamenti record = incasso();
    // A deliberately wrong shift: saving replaces it with the open one, number 1, and stores that
    // shift in Turni.
    record.turno = 9;
    const auto id = waitForTask(record.save());
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, record.id);
    EXPECT_GT(record.id, 0);
    // Lower-case version 4 UUID without braces: the third group starts with 4 and the fourth with
    // 8, 9, a or b.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                    .match(record.guid)
                    .hasMatch());
    EXPECT_EQ(record.turno, 1);
    EXPECT_EQ(company.count("Turni"), 1);

    const QString guid = record.guid;
    // Saving again with an id already set must update the row: the guid stays and the table still
    // holds one record.
    record.importoCassa[1] = 5;
    waitForTask(record.save());
    const auto read = waitForTask(IncassiPagamenti::findById(record.id));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->guid, guid);
    // Comparing whole maps covers the changed second register together with the other encoded
    // fields.
    EXPECT_EQ(read->toMap(), record.toMap());
    EXPECT_EQ(company.count("IncassiPagamenti"), 1);
}

TEST_F(IncassiPagamentiTest, RecordingRebuildsTheBalanceInItsTransaction) {
    // The shift opened by the save belongs to the same transaction, so Turni is empty again after
    // the rollback too.
    waitForTask(record(incasso(), false));
    EXPECT_EQ(company.count("IncassiPagamenti"), 0);
    EXPECT_EQ(company.count("Turni"), 0);
    EXPECT_EQ(company.count("Scadenze"), 0);
    EXPECT_DOUBLE_EQ(saldo(), 0);

    const qint64 id = waitForTask(record(incasso(), true));
    EXPECT_DOUBLE_EQ(saldo(), 70);
    // Only the settlement row is returned; the item SRV1 it settles was saved in the same
    // transaction but is not an item of the cash-in.
    const QList<Scadenze> settled = waitForTask(IncassiPagamenti::fetchItems(id));
    ASSERT_EQ(settled.size(), 1);
    EXPECT_EQ(settled[0].scadenzaRif, "SRV1");
    EXPECT_TRUE(waitForTask(IncassiPagamenti::fetchItemsDDT(id)).isEmpty());
}

TEST_F(IncassiPagamentiTest, PartyAndDescription) {
    IncassiPagamenti record = incasso();
    EXPECT_EQ(record.clienteFornitoreKey(), "C00001");
    EXPECT_EQ(record.descrizioneOperazione(), "Incasso");
    const auto party = waitForTask(record.clienteFornitoreModel(company.db()));
    ASSERT_TRUE(party);
    EXPECT_EQ(party->fullKey, "C00001");
    record.flagCF = "F";
    EXPECT_EQ(record.descrizioneOperazione(), "Pagamento");
    // A flag that is neither customer nor supplier gives a null key rather than one built from the
    // bare code.
    record.flagCF = "N";
    EXPECT_TRUE(record.clienteFornitoreKey().isNull());
}

TEST_F(IncassiPagamentiTest, ReceiptPrintsOnlyOnTheBluetoothPrinter) {
    PrefManager::initialize();
    IncassiPagamenti record = incasso();
    waitForTask(record.save());
    ScriptedViewContext context;

    // Without a printing back end nothing is printed and the print counts as done.
    RecordPrints::install(nullptr);
    ASSERT_TRUE(PrefManager::changePrinter(PrinterType::BLUETOOTH));
    EXPECT_TRUE(waitForTask(IncassiPagamenti::printRicevuta(context, record.id)));

    auto prints = std::make_shared<ReceiptPrints>();
    RecordPrints::install(prints);
    // On the Bluetooth printer the back end's own result is passed on, here the scripted false.
    EXPECT_FALSE(waitForTask(IncassiPagamenti::printRicevuta(context, record.id)));
    // With another printer type the call reports success without reaching the back end, so the
    // list of printed ids still holds a single entry.
    ASSERT_TRUE(PrefManager::changePrinter(PrinterType::PDF));
    EXPECT_TRUE(waitForTask(IncassiPagamenti::printRicevuta(context, record.id)));
    EXPECT_EQ(prints->printed, QList<qint64>{record.id});

    // Only one cash-in is stored, so the next id does not exist; that is reported as a message for
    // the user, not as a false result.
    EXPECT_THROW(waitForTask(IncassiPagamenti::printRicevuta(context, record.id + 1)), UserMessage);
}
