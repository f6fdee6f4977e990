/*
 * Checks that rebuildSaldi recomputes the four balances of one party from its rows in Scadenze,
 * working inside a transaction the caller owns. Each test starts from two customers with known
 * balances, runs the rebuild and then commits or rolls back. The balances are read from the
 * database afterwards, and the change event is collected by a listener set up before the rebuild.
 */
#include "models/ClientiFornitori.h"

#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "support/CompanyDbFixture.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <gtest/gtest.h>

namespace {
class RebuildSaldiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The start values 1 to 4 are distinct and not zero, so a party left alone can be told
        // from one reset to zero.
        for (const char* key : {"C00001", "C00002"})
            company.insert("ClientiFornitori", {{"fullKey", key},
                                                {"flagCF", "C"},
                                                {"codice", QString(key).mid(1)},
                                                {"saldo", 1.0},
                                                {"saldoExtra", 2.0},
                                                {"saldoPrev", 3.0},
                                                {"saldoPrevExtra", 4.0}});
        subscription = eventbus().listen<ChangedClienteFornitore>(
            nullptr, [this](const ChangedClienteFornitore& event) { events << event; });
    }

    void openItem(const char* flagCF, const char* codice, const char* tipo, const char* tipologia,
                  int flagExtra, double residuo) {
        company.insert("Scadenze", {{"serialeScad", QString::number(++serial)},
                                    {"numeroScad", 1},
                                    {"flagCF", flagCF},
                                    {"clienteFornitore", codice},
                                    {"tipo", tipo},
                                    {"tipologia", tipologia},
                                    {"flagExtra", flagExtra},
                                    {"residuo", residuo}});
    }

    // Returns saldo, saldoExtra, saldoPrev and saldoPrevExtra in that order. The key must belong
    // to a seeded party, since the result is dereferenced directly.
    QList<double> balances(const QString& fullKey) {
        const QVariantMap row = *company.db().selectFirst(
            "SELECT saldo, saldoExtra, saldoPrev, saldoPrevExtra FROM ClientiFornitori WHERE fullKey = ?",
            {fullKey});
        return {row["saldo"].toDouble(), row["saldoExtra"].toDouble(), row["saldoPrev"].toDouble(),
                row["saldoPrevExtra"].toDouble()};
    }

    CompanyDbFixture company;
    EventSubscription subscription;
    QList<ChangedClienteFornitore> events;
    int serial = 0;
};
} // namespace

// Expected sums, rounded to cents: saldo is 100.004, giving 100.00; saldoExtra adds the 20 of the
// flagged settlement, giving 120.00; saldoPrev is 100.004 + 7.5, giving 107.50; saldoPrevExtra
// takes all four items, 127.754, giving 127.75. Kind X, the other customer and the supplier with
// the same code are left out.
TEST_F(RebuildSaldiTest, SumsTheOpenItemsOfThePartyInTheCallersTransaction) {
    openItem("C", "00001", "S", "N", 0, 100.004); // instalment, official
    openItem("C", "00001", "P", "N", -1, 20.0);   // settlement row, off the books
    openItem("C", "00001", "D", "R", 0, 7.5);     // other open item, forecast only
    openItem("C", "00001", "D", "R", -1, 0.25);   // forecast, off the books
    openItem("C", "00001", "X", "N", 0, 1000.0);  // not an open item kind
    openItem("C", "00002", "S", "N", 0, 55.0);    // another party
    openItem("F", "00001", "S", "N", 0, 66.0);    // the supplier of the same code

    auto transaction = company.db().beginTransaction();
    waitForTask(ClientiFornitori::rebuildSaldi("C", "00001", *transaction));
    // Read before the commit and through the same transaction, which shows that the rebuild wrote
    // there.
    const auto inside =
        transaction->selectFirst("SELECT saldoPrev FROM ClientiFornitori WHERE fullKey = 'C00001'");
    transaction->commit();

    EXPECT_EQ(inside->value("saldoPrev").toDouble(), 107.5);
    // saldo, saldoExtra, saldoPrev, saldoPrevExtra
    EXPECT_EQ(balances("C00001"), (QList<double>{100.0, 120.0, 107.5, 127.75}));
    EXPECT_EQ(balances("C00002"), (QList<double>{1.0, 2.0, 3.0, 4.0}));
    // The event is delivered through the event loop, so it has to be waited for.
    ASSERT_TRUE(processEventsUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events.first().fullKey, "C00001");
    EXPECT_FALSE(events.first().isNew);
}

// With no rows to add up, the old values 1 to 4 must be replaced by 0.
TEST_F(RebuildSaldiTest, PartyWithoutOpenItemsHasZeroBalances) {
    auto transaction = company.db().beginTransaction();
    waitForTask(ClientiFornitori::rebuildSaldi("C", "00002", *transaction));
    transaction->commit();

    EXPECT_EQ(balances("C00002"), (QList<double>{0, 0, 0, 0}));
}

TEST_F(RebuildSaldiTest, RolledBackTransactionLeavesTheBalances) {
    openItem("C", "00001", "S", "N", 0, 10.0);
    {
        auto transaction = company.db().beginTransaction();
        waitForTask(ClientiFornitori::rebuildSaldi("C", "00001", *transaction));
        transaction->rollback();
    }

    EXPECT_EQ(balances("C00001"), (QList<double>{1.0, 2.0, 3.0, 4.0}));
}
