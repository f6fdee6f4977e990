/*
 * Covers the life of a stock count: creating it, posting rows, recounting, queueing it for
 * sending, and listing counts and their rows. postRow stores the header when needed together with
 * the row, and changes the caller's count and row as well as the database. The state is held in
 * flagInviato, where 0 is editable and -3, -2 and -1 are not; operations that still hold an
 * editable copy of such a count must be refused. Failure tests therefore compare both the objects
 * in memory and the stored tables.
 */
#include "models/InvT.h"

#include "ArticoliFixture.h"
#include "core/AppErrors.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "models/InvR.h"
#include "models/UploadState.h"
#include "support/TaskOutcome.h"
#include "support/WaitForTask.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

namespace {
// Offers one article reachable by short code and by pack barcode, along with small coroutines that
// repeat what a page does with its own copy of a count.
class InvTTest : public ArticoliFixture {
protected:
    void SetUp() override {
        addIva("22", 22);
        // The warehouse and user set here are the defaults that a new count is expected to pick
        // up.
        loadParamsWithRights({}, {{"decQuantita", 0}, {"magazzinoDef", "M1"}, {"utente", 7}});
        addArticolo("00123", {{"descrizione", "Viti"}});
        company.insert("Barcodes",
                       {{"codiceArticolo", "00123"}, {"barcode", "8000000000006"}, {"qtaConf", 6}});
    }

    // The lookup must run before the quantity is set, because changeQuantita multiplies by the
    // pack quantity that processFind fills in: barcode 8000000000006 with 2 gives 12.
    static InvR scanned(const QString& code, double quantita) {
        InvR row = InvT::addRow(code, QString(), QString());
        waitForTask(row.processFind());
        row.changeQuantita(quantita);
        return row;
    }

    // Inserts the header directly, past InvT::save, so a test can choose any state and date.
    // Returns the new id.
    qint64 storedCount(const QString& descrizione, int flagInviato, const QString& data) {
        return company.insert("InvT",
                              {{"descrizione", descrizione}, {"flagInviato", flagInviato}, {"data", data}});
    }

    // What the count's page does with its copy: queue it, delete it left without rows, add a row.
    static QCoro::Task<bool> queue(InvT count, InvR) {
        // Sets the queued state only on the copy; whether it reaches the database is decided by
        // save. The unused row parameter gives this function the same signature as the others.
        count.flagInviato = -3;
        auto saving = count.save();
        co_await std::move(saving);
        co_return true;
    }
    static QCoro::Task<bool> removeEmpty(InvT count, InvR) {
        // Works on a header whose copy the page regards as a draft; the stored state has to stop
        // the deletion.
        auto removing = UploadState::removeDraft(count);
        co_await std::move(removing);
        co_return true;
    }
    static QCoro::Task<bool> addRow(InvT count, InvR row) {
        // Count and row are parameters by value, so they live in the coroutine frame until the
        // post has finished, and the caller's objects stay untouched.
        auto posting = count.postRow(row);
        co_return co_await std::move(posting);
    }
    // The row as stored, whatever the page shows.
    static QCoro::Task<bool> deleteRow(InvT count, InvR) {
        // The row is read again from the database, so its removal is refused because of the stored
        // count and not because of stale row data.
        auto reading = InvR::findModels(count.id, QString(), 50, 0);
        QList<InvR> rows = co_await std::move(reading);
        auto removing = rows.first().remove();
        co_await std::move(removing);
        co_return true;
    }

    // Keeps the order of the counts, so a comparison checks sorting as well as content.
    static QStringList descriptions(const QList<InvT>& counts) {
        QStringList result;
        for (const InvT& count : counts)
            result << count.descrizione;
        return result;
    }
};
} // namespace

TEST_F(InvTTest, ANewCountTakesTheWarehouseAndUserOfTheParameters) {
    // Nothing is stored yet: the id is -1 until the first row is posted or the count is saved.
    const InvT count("Scaffale A");
    EXPECT_EQ(count.id, -1);
    EXPECT_EQ(count.cnt, 0);
    EXPECT_EQ(count.flagInviato, 0);
    EXPECT_EQ(count.magazzino, "M1");
    EXPECT_EQ(count.utente, 7);
    EXPECT_TRUE(count.canEdit());
}

TEST_F(InvTTest, PostingTheFirstRowStoresHeaderRowAndCount) {
    InvT count("Scaffale A");
    InvR row = scanned("123", 4);

    EXPECT_TRUE(waitForTask(count.postRow(row)));

    // postRow writes the new id, guid and number of rows back into the count, and links the row to
    // it through idInv.
    ASSERT_GT(count.id, 0);
    EXPECT_EQ(count.cnt, 1);
    EXPECT_FALSE(QUuid::fromString(count.guid).isNull());
    EXPECT_EQ(row.idInv, count.id);
    EXPECT_GT(row.id, 0);
    const auto headers = company.rows("InvT");
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0].value("cnt").toInt(), 1);
    EXPECT_EQ(headers[0].value("guid").toString(), count.guid);
    EXPECT_EQ(headers[0].value("magazzino").toString(), "M1");
    EXPECT_EQ(headers[0].value("utente").toInt(), 7);
    // Dates are stored as text with a space and seconds, a form that sorts by time when compared
    // as plain text.
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)")
                    .match(headers[0].value("data").toString())
                    .hasMatch());
    const auto rows = company.rows("InvR");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("idInv").toLongLong(), count.id);
    EXPECT_EQ(rows[0].value("codiceArticolo").toString(), "00123");
    EXPECT_EQ(rows[0].value("quantita").toDouble(), 4);
    // The article loaded by the lookup is still attached after the post, so the row can be shown
    // without another query.
    ASSERT_TRUE(row.articolo);
    EXPECT_EQ(row.descrizione, "Viti");
}

TEST_F(InvTTest, RowsOfTheSameArticleAreNeverMerged) {
    InvT count("Scaffale A");
    InvR first = scanned("8000000000006", 2);
    InvR second = scanned("8000000000006", 1);
    // The same article reached by its short code, so this row has no pack quantity.
    InvR third = scanned("123", 5);

    waitForTask(count.postRow(first));
    waitForTask(count.postRow(second));
    waitForTask(count.postRow(third));

    EXPECT_EQ(count.cnt, 3);
    EXPECT_EQ(company.rows("InvT").at(0).value("cnt").toInt(), 3);
    const auto rows = company.rows("InvR", "id");
    ASSERT_EQ(rows.size(), 3);
    // Each tuple is quantita, qtaConf, qtaUnitaria. The first row is 2 packs of 6 = 12, the second
    // 1 pack = 6, and the third 5 single pieces with no pack.
    const std::vector<std::tuple<double, double, double>> expected = {{12, 6, 2}, {6, 6, 1}, {5, 0, 5}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].value("codiceArticolo").toString(), "00123");
        EXPECT_EQ(rows[i].value("quantita").toDouble(), std::get<0>(expected[i])) << i;
        EXPECT_EQ(rows[i].value("qtaConf").toDouble(), std::get<1>(expected[i])) << i;
        EXPECT_EQ(rows[i].value("qtaUnitaria").toDouble(), std::get<2>(expected[i])) << i;
    }
}

TEST_F(InvTTest, AFailedPostStoresNothingAndLeavesCountAndRowAsTheyWere) {
    // The trigger rejects the row insert alone, so a header written in the same post has to be
    // rolled back with it.
    company.db().execute("CREATE TRIGGER refuse BEFORE INSERT ON InvR BEGIN SELECT RAISE(ABORT, 'no'); END");
    InvT count("Scaffale A");
    InvR row = scanned("123", 4);

    EXPECT_ANY_THROW(waitForTask(count.postRow(row)));

    EXPECT_EQ(company.count("InvT"), 0);
    // The objects must go back to their unsaved state too: a count keeping the id of a rolled-back
    // header would make the next attempt attach its row to nothing.
    EXPECT_EQ(count.id, -1);
    EXPECT_TRUE(count.guid.isEmpty());
    EXPECT_EQ(row.id, -1);
    EXPECT_EQ(row.idInv, -1);

    company.db().execute("DROP TRIGGER refuse");
    // Posts the very same objects again; success with exactly one header and one row shows that
    // the failed attempt left nothing behind.
    EXPECT_TRUE(waitForTask(count.postRow(row)));
    EXPECT_EQ(company.count("InvT"), 1);
    EXPECT_EQ(company.count("InvR"), 1);
    EXPECT_EQ(count.cnt, 1);
}

TEST_F(InvTTest, SavingKeepsAGuidAndGivesOneToABlankOne) {
    InvT blank("a");
    // A guid made only of spaces counts as missing and is replaced.
    blank.guid = "  ";
    waitForTask(blank.save());
    EXPECT_FALSE(QUuid::fromString(blank.guid).isNull());

    InvT kept("b");
    // An existing guid is kept as it is, even when it does not have the form of a UUID.
    kept.guid = "guid-del-server";
    waitForTask(kept.save());
    EXPECT_EQ(kept.guid, "guid-del-server");
}

TEST_F(InvTTest, DeletingARowRecountsItsCount) {
    InvT count("Scaffale A");
    InvR first = scanned("123", 1);
    InvR second = scanned("123", 1);
    waitForTask(count.postRow(first));
    waitForTask(count.postRow(second));

    // Removing a row updates the stored header but not this test's count object, which still says
    // 2.
    waitForTask(first.remove());
    EXPECT_EQ(company.rows("InvT").at(0).value("cnt").toInt(), 1);

    // Saving recounts the rows instead of writing the outdated 2, and brings the object back to 1.
    waitForTask(count.save());
    EXPECT_EQ(count.cnt, 1);
    EXPECT_EQ(company.rows("InvT").at(0).value("cnt").toInt(), 1);
}

// Tries four operations in each of the three locked states with a copy made while the count was
// still open. Each must throw StaleRecordError and leave both tables unchanged.
TEST_F(InvTTest, ACopyStillTakingAQueuedOrSentCountForANewOneChangesNothing) {
    InvT count("Scaffale A");
    InvR row = scanned("123", 4);
    waitForTask(count.postRow(row));
    // Taken before the state changes, so its flagInviato stays 0 and canEdit would still allow
    // changes.
    const InvT copy = count;
    for (const int flagInviato : {-3, -2, -1}) {
        SCOPED_TRACE(flagInviato);
        // Changes the stored state behind the copy's back. No condition is needed because this
        // test stores a single header.
        company.db().execute("UPDATE InvT SET flagInviato = ?", {flagInviato});
        // Whole rows are compared afterwards, so a changed date, guid or counter would be noticed
        // as well as a changed state.
        const QList<QVariantMap> stored = company.rows("InvT");
        const std::pair<const char*, QCoro::Task<bool> (*)(InvT, InvR)> operations[] = {
            {"send", &queue},
            {"leave without rows", &removeEmpty},
            {"add a row", &addRow},
            {"delete a row", &deleteRow}};
        for (const auto& [name, operation] : operations) {
            SCOPED_TRACE(name);
            // The outcome is held first and rethrown inside the try block, so the refusal can be
            // caught by its type and its text checked.
            const auto outcome = waitForOutcome(operation(copy, scanned("123", 2)));
            try {
                outcome.rethrow();
                // Reached only when the operation went through without an exception.
                ADD_FAILURE() << "changed";
            } catch (const StaleRecordError& refusal) {
                EXPECT_EQ(refusal.text(), InvT::alreadySent);
            }
            EXPECT_EQ(company.rows("InvT"), stored);
            EXPECT_EQ(company.count("InvR"), 1);
        }
    }
}

TEST_F(InvTTest, OnlyACountNotQueuedCanBeEdited) {
    const std::vector<std::pair<int, bool>> cases = {{0, true}, {-3, false}, {-2, false}, {-1, false}};
    for (const auto& [flagInviato, editable] : cases) {
        InvT count;
        count.flagInviato = flagInviato;
        EXPECT_EQ(count.canEdit(), editable) << flagInviato;
    }
}

// Zero and one have wording of their own; from two on the number is printed in front of the
// plural.
TEST_F(InvTTest, TheSubtitleCountsTheRows) {
    const std::vector<std::pair<int, QString>> cases = {
        {0, "Rilevazione vuota"}, {1, "Una rilevazione"}, {2, "2 rilevazioni"}, {12, "12 rilevazioni"}};
    for (const auto& [cnt, text] : cases) {
        InvT count;
        count.cnt = cnt;
        EXPECT_EQ(count.pageSubtitle(), text);
    }
    EXPECT_EQ(InvT().toString(), "");
    EXPECT_EQ(InvT("Scaffale A").toString(), "Scaffale A");
}

TEST_F(InvTTest, EncodingsOfANewAndAStoredCount) {
    InvT count("Scaffale A");
    count.data = OVDateTime::local(2024, 3, 5, 9, 30, 15);
    // The default encoding is meant for the database: no id for an unsaved count, and dates as
    // text.
    EXPECT_FALSE(count.toMap().contains("id"));
    EXPECT_EQ(count.toMap().value("data").toString(), "2024-03-05 09:30:15");
    EXPECT_TRUE(count.toMap().value("dataInvio").isNull());
    // With the second flag set the map is a clone: it keeps the id even at -1 and holds the date
    // as an OVDateTime instead of text.
    const QVariantMap clone = count.toMap(false, true);
    EXPECT_EQ(clone.value("id").toLongLong(), -1);
    EXPECT_EQ(clone.value("data").value<OVDateTime>(), count.data);

    InvT copy;
    waitForTask(copy.copyFrom(count));
    EXPECT_EQ(copy.data, count.data);
    EXPECT_EQ(copy.descrizione, "Scaffale A");
    EXPECT_EQ(copy.id, -1);

    // Null values fall back to defaults, flagInviato to 0 and utente to no value, while a number
    // given as text is converted: "12" becomes 12.
    const InvT read = InvT::fromJson({{"id", 4},
                                      {"data", "2024-03-05 09:30:15"},
                                      {"dataInvio", "2024-03-06 10:00:00"},
                                      {"flagInviato", QVariant()},
                                      {"utente", QVariant()},
                                      {"cnt", "12"}});
    EXPECT_EQ(read.id, 4);
    EXPECT_EQ(read.data, OVDateTime::local(2024, 3, 5, 9, 30, 15));
    EXPECT_EQ(read.dataInvio, OVDateTime::local(2024, 3, 6, 10));
    EXPECT_EQ(read.flagInviato, 0);
    EXPECT_FALSE(read.utente);
    EXPECT_EQ(read.cnt, 12);
    // Text that is not a number reads as 0, and a null id as -1, the mark of a count not yet
    // stored.
    EXPECT_EQ(InvT::fromJson({{"cnt", "molti"}}).cnt, 0);
    EXPECT_EQ(InvT::fromJson({{"id", QVariant()}}).id, -1);
}

TEST_F(InvTTest, TheDefaultListShowsCountsNotSentNewestFirst) {
    // The dates are not in insertion order, so the expected list can only come from sorting by
    // date. The count with state -1 is the most recent and must still be missing.
    storedCount("vecchia", 0, "2024-03-01 08:00:00");
    storedCount("da inviare", -3, "2024-03-03 08:00:00");
    storedCount("in invio", -2, "2024-03-02 08:00:00");
    storedCount("inviata", -1, "2024-03-04 08:00:00");

    const auto provider = InvT::createProvider();

    EXPECT_EQ(descriptions(firstPage(*provider)), QStringList({"da inviare", "in invio", "vecchia"}));
}

TEST_F(InvTTest, StateFiltersAndSearch) {
    storedCount("Magazzino nord", 0, "2024-03-01 08:00:00");
    storedCount("Magazzino sud", -1, "2024-03-02 08:00:00");
    storedCount("Negozio", -3, "2024-03-03 08:00:00");
    struct Case {
        QString search;
        QVariantMap filters;
        QStringList expected;
    };
    // stato_N selects state 0 and stato_S state -1, and several filters add up. The search text is
    // trimmed and matches inside the description, so "  zzino " finds both warehouses. With no
    // state switched on nothing is listed, even when the search text fits, as the last two cases
    // show.
    const std::vector<Case> cases = {
        {"", {{"stato_S", true}}, {"Magazzino sud"}},
        {"", {{"stato_N", true}, {"stato_S", true}}, {"Magazzino sud", "Magazzino nord"}},
        {"  zzino ",
         {{"stato_N", true}, {"stato_T", true}, {"stato_S", true}},
         {"Magazzino sud", "Magazzino nord"}},
        {"", {{"stato_N", false}, {"stato_T", false}, {"stato_S", false}}, {}},
        {"Negozio", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(descriptions(waitForTask(InvT::findModels(c.search, c.filters, -1, -1))), c.expected)
            << c.search.toStdString() << " " << c.filters.keys().join(",").toStdString();
}

TEST_F(InvTTest, TheRowListShowsTheRowsOfOneCountNewestFirst) {
    InvT count("Scaffale A");
    InvT other("Scaffale B");
    InvR first = scanned("123", 1);
    // Never looked up, so it is stored without an article code and only its description identifies
    // it.
    InvR second = InvT::addRow("4711", QString(), "Sconosciuto");
    InvR elsewhere = scanned("123", 2);
    waitForTask(count.postRow(first));
    waitForTask(count.postRow(second));
    waitForTask(other.postRow(elsewhere));

    // The count is passed under the key invT; the row of Scaffale B must not appear.
    const auto provider = InvR::createProvider({{"invT", count.id}});
    const QList<InvR> rows = firstPage(*provider);

    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, second.id);
    // An unresolved row stays in the list without an article; it is not dropped for lack of a
    // match.
    EXPECT_FALSE(rows[0].articolo);
    EXPECT_EQ(rows[1].id, first.id);
    ASSERT_TRUE(rows[1].articolo);
    EXPECT_EQ(rows[1].articolo->descrizione, "Viti");
    // The search text is trimmed and compared with the row's description, which also works for
    // rows without an article.
    EXPECT_EQ(waitForTask(InvR::findModels(count.id, " Scono ", -1, -1)).size(), 1);

    // This search goes across counts: one row from each of the two. A blank code finds nothing
    // instead of the rows that have no article.
    EXPECT_EQ(waitForTask(InvR::findByArticolo("00123")).size(), 2);
    EXPECT_TRUE(waitForTask(InvR::findByArticolo(" ")).isEmpty());
    const auto found = waitForTask(InvR::findById(first.id));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->idInv, count.id);
    EXPECT_FALSE(waitForTask(InvR::findById(999)));
    ASSERT_TRUE(waitForTask(InvT::findById(count.id)));
    // The stored counter covers only this count's two rows, not the one posted to the other count.
    EXPECT_EQ(waitForTask(InvT::findById(count.id))->cnt, 2);
}

TEST_F(InvTTest, PostingWithoutAnOpenCompanyFails) {
    InvT count("Scaffale A");
    // Drops the open database, so the post must fail with its specific error rather than wait or
    // report false.
    OVMDatabase::resetForTests();
    InvR row = InvT::addRow("123", QString(), QString());

    EXPECT_THROW(waitForTask(count.postRow(row)), DatabaseInvalidError);
}
