/*
 * Exercises the merge of a downloaded database file into the local one and checks which rows are
 * left afterwards. A test seeds the local database through `local` and the download through
 * `server`, runs the merge to its end, then reads only the local side. The fixtures for modes,
 * balances and broken downloads all build on MergeTest and so share these two databases. Neither
 * side is reset between merges within one test, so a test that merges several times either clears
 * its tables itself or relies on what the previous merge left.
 */
#include "data/DatabaseMerge.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "session/DatabaseUpdater.h"
#include "support/CompanyDbFixture.h"
#include "support/ServerDatabaseBuilder.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <QDir>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
using Mode = DatabaseMerge::Mode;

// The names also serve as test name suffixes, which googletest wants to be unique and made of
// letters, digits or underscores.
const char* modeName(Mode mode) {
    switch (mode) {
    case Mode::Full:
        return "Full";
    case Mode::Incremental:
        return "Incremental";
    case Mode::Background:
        return "Background";
    }
    // Reached only by a value outside the enumerators. With no default case in the switch,
    // compilers can warn when a new mode has no name here.
    return "";
}

class MergeTest : public ::testing::Test {
protected:
    // Blocks until the merge task has ended. A failure of the merge comes out of this call as an
    // exception, which the failing tests rely on. The same server file is read each time, so a
    // second call merges whatever the download holds by then.
    void merge(Mode mode) { waitForTask(DatabaseUpdater::mergeDownloadedFile(server.fileName(), mode)); }

    // Gives the first value of the query, or a null QVariant when it has no result, so a
    // comparison with an expected number or text fails instead of crashing on a missing row.
    QVariant value(const QString& sql, const QVariantList& values = {}) {
        return local.db().selectValue(sql, values).value_or(QVariant());
    }
    // Table name and condition are pasted into the SQL text, while the values are bound to its
    // placeholders. The default condition "1" is true for each row and counts the whole table.
    int count(const QString& table, const QString& where = QStringLiteral("1"),
              const QVariantList& values = {}) {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), values).toInt();
    }
    // SQLite lists one row per database open on the connection, the main one included, so the
    // schema name of the download has to be looked for among them.
    bool attached() {
        for (const QVariantMap& row : local.db().select("PRAGMA database_list"))
            if (row.value("name") == DatabaseMerge::downloadSchema)
                return true;
        return false;
    }

    CompanyDbFixture local;
    ServerDatabaseBuilder server{QDir(testRoot()).filePath(QStringLiteral("server.sqlite"))};
};

// What a merge does to a table: the row only the device had, the row only the download had.
enum class Effect { Replaced, Added, Untouched };

// One table of the merge with a row for each side and the effect expected in each mode. The two
// rows must differ in the key column, because that is how they are found again after the merge.
struct TableCase {
    const char* table;
    const char* key; // the column that tells the two rows apart
    QVariantMap localRow;
    QVariantMap serverRow;
    Effect full;
    Effect incremental;
    Effect background;

    // Picks the expectation for a mode; whatever is neither Full nor Incremental is taken as
    // Background.
    Effect effect(Mode mode) const {
        return mode == Mode::Full ? full : mode == Mode::Incremental ? incremental : background;
    }
};

// Describes a table that needs nothing but its codice filled in: Full and Incremental replace its
// content, Background leaves it alone.
TableCase codeTable(const char* table) {
    return {table,
            "codice",
            {{"codice", "LOC"}},
            {{"codice", "SRV"}},
            Effect::Replaced,
            Effect::Replaced,
            Effect::Untouched};
}

// Builds a case from the extra columns the two rows need. The key values LOC and SRV are put in
// last, so they win over an entry of the same name. Without explicit effects the table behaves as
// in codeTable().
TableCase table(const char* table, const char* key, QVariantMap localRow, QVariantMap serverRow,
                Effect full = Effect::Replaced, Effect incremental = Effect::Replaced,
                Effect background = Effect::Untouched) {
    localRow.insert(key, "LOC");
    serverRow.insert(key, "SRV");
    return {table, key, localRow, serverRow, full, incremental, background};
}

// The extra columns are equal on both sides where only the key has to tell the rows apart, and
// differ where the row also has a number of its own. PreOrdini, for example, uses ids 1 and 2, and
// Background must end with both rows. SaldiMag is the one case added to in each mode, Turni the
// one replaced by Full alone.
std::vector<TableCase> tableCases() {
    std::vector<TableCase> cases = {
        table("Comuni", "fullKey", {}, {}, Effect::Added, Effect::Added),
        table("Banche", "codice", {}, {}, Effect::Added, Effect::Added),
        table("Params", "uniqueId", {}, {}),
        table("Barcodes", "codiceArticolo", {{"barcode", "1"}}, {{"barcode", "1"}}),
        table("ContrattiCF", "seriale", {}, {}),
        table("Offerte", "codice", {{"rowNum", 1}}, {{"rowNum", 2}}),
        table("ListiniPrezzi", "codiceArticolo", {{"listino", "L01"}}, {{"listino", "L01"}}),
        table("ClientiFornitori", "fullKey", {}, {}),
        table("DestDiverse", "fullKey", {}, {}),
        table("PagamentiRate", "codice", {{"indice", 1}}, {{"indice", 1}}),
        table("TipiDocSerie", "tipoDoc", {}, {}),
        table("CategorieLink", "codiceArt", {{"codiceCat", "C"}}, {{"codiceCat", "C"}}),
        table("Scadenze", "serialeScad", {{"numeroScad", 1}}, {{"numeroScad", 1}}),
        table("Lotti", "articolo", {{"codice", "L"}}, {{"codice", "L"}}),
        table("Images", "chiave", {{"id", 1}}, {{"id", 2}}),
        table("Reports", "descrizione", {{"id", 1}}, {{"id", 2}}),
        table("SaldiMag", "articolo", {{"magazzino", "01"}}, {{"magazzino", "01"}}, Effect::Added,
              Effect::Added, Effect::Added),
        table("PreOrdini", "note", {{"id", 1}}, {{"id", 2}}, Effect::Replaced, Effect::Replaced,
              Effect::Added),
        table("Turni", "inizio", {{"id", 1}}, {{"id", 2}}, Effect::Replaced, Effect::Untouched,
              Effect::Untouched),
        table("Progressivi", "chiave", {{"prog", 1}}, {{"prog", 1}}, Effect::Added, Effect::Added,
              Effect::Untouched),
    };
    // A table that joins the merge and needs only a codice can be covered by adding its name here.
    for (const char* name : {"Magazzini", "Contatti", "Articoli", "AspEsteriori", "Vettori", "Pagamenti",
                             "TipiDoc", "CausaliMag", "CodiciIVA", "Categorie", "Stagioni", "Listini",
                             "PosizioniArt", "Categorie_CF", "Zone_CF", "FasceSc_Art", "FasceSc_CF"})
        cases.push_back(codeTable(name));
    return cases;
}

class MergeModeTest : public MergeTest, public ::testing::WithParamInterface<Mode> {};
} // namespace

// All tables are filled before a single merge runs, so a step for one table that disturbs another
// shows up as well. A Replaced table must hold only SRV, an Added one both rows, an Untouched one
// only LOC. For Turni in Incremental that means one LOC row and no SRV row.
TEST_P(MergeModeTest, TouchesExactlyTheTablesOfItsMode) {
    const Mode mode = GetParam();
    const auto cases = tableCases();
    for (const TableCase& c : cases) {
        local.insert(c.table, c.localRow);
        server.insert(c.table, c.serverRow);
    }

    merge(mode);

    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.table);
        // A column name cannot be bound as a value, so it goes into the text; the placeholder left
        // over takes LOC or SRV.
        const QString where = QStringLiteral("%1 = ?").arg(c.key);
        // Asking for exactly one row also catches a merge that leaves an expected row twice.
        const bool localKept = count(c.table, where, {"LOC"}) == 1;
        const bool serverArrived = count(c.table, where, {"SRV"}) == 1;
        const Effect effect = c.effect(mode);
        EXPECT_EQ(localKept, effect != Effect::Replaced);
        EXPECT_EQ(serverArrived, effect != Effect::Untouched);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, MergeModeTest,
                         ::testing::Values(Mode::Full, Mode::Incremental, Mode::Background),
                         [](const ::testing::TestParamInfo<Mode>& info) { return modeName(info.param); });

TEST_F(MergeTest, OnlyAFullUpdateMarksTheBanksTheServerNoLongerSendsAsDeleted) {
    // Both modes run on the same databases, so each round first empties Banche on both sides.
    // Otherwise the Full round would start from the rows the Incremental one left.
    for (Mode mode : {Mode::Incremental, Mode::Full}) {
        local.db().execute("DELETE FROM Banche");
        local.insert("Banche", {{"codice", "OLD"}, {"deleted", 0}});
        local.insert("Banche", {{"codice", "B01"}, {"deleted", 0}, {"descrizione", "vecchia"}});
        server.db().execute("DELETE FROM Banche");
        server.insert("Banche", {{"codice", "B01"}, {"deleted", 0}, {"descrizione", "nuova"}});

        merge(mode);

        const bool full = mode == Mode::Full;
        // OLD is missing from the download. Incremental keeps its deleted at 0, Full sets it to
        // -1; in neither case does the row itself go away.
        EXPECT_EQ(value("SELECT deleted FROM Banche WHERE codice = 'OLD'"), full ? -1 : 0) << modeName(mode);
        EXPECT_EQ(value("SELECT deleted FROM Banche WHERE codice = 'B01'"), 0) << modeName(mode);
        // Banche is added to rather than replaced, yet a row known to both sides takes the
        // downloaded values: "vecchia" becomes "nuova" in both modes.
        EXPECT_EQ(value("SELECT descrizione FROM Banche WHERE codice = 'B01'"), "nuova") << modeName(mode);
    }
}

TEST_F(MergeTest, CountersKeepTheHigherNumber) {
    struct Counter {
        const char* chiave;
        // An empty device or server number means that side has no row for the counter. The number
        // expected after the merge is given in each entry, which is why it is dereferenced below
        // without a check.
        std::optional<int> device, server, after;
    };
    // The four entries cover a higher number on the device (120 against 100), a higher one in the
    // download (100 against 120), and a counter known to one side only.
    const Counter counters[] = {{"Documenti@2024FT", 120, 100, 120},
                                {"Documenti@2024DDT", 100, 120, 120},
                                {"Documenti@2024RIC", 7, std::nullopt, 7},
                                {"Documenti@2024NC", std::nullopt, 5, 5}};
    for (const Counter& c : counters) {
        if (c.device)
            local.insert("Progressivi", {{"chiave", c.chiave}, {"prog", *c.device}});
        if (c.server)
            server.insert("Progressivi", {{"chiave", c.chiave}, {"prog", *c.server}});
    }

    merge(Mode::Incremental);

    for (const Counter& c : counters)
        EXPECT_EQ(value("SELECT prog FROM Progressivi WHERE chiave = ?", {c.chiave}), *c.after) << c.chiave;
    // Six rows went in, four on the device and two...
    EXPECT_EQ(count("Progressivi"), 4);
}

TEST_F(MergeTest, ADownloadWithoutATableEmptiesTheCopiedTableAndKeepsTheAddedOne) {
    local.insert("Vettori", {{"codice", "V1"}});
    local.insert("Comuni", {{"fullKey", "MILANO"}});
    // Vettori is replaced by an incremental merge and Comuni is added to. A table missing from the
    // download counts as one without rows: replacing with nothing empties Vettori, adding nothing
    // leaves MILANO in place.
    server.dropTable("Vettori").dropTable("Comuni");

    merge(Mode::Incremental);

    EXPECT_EQ(count("Vettori"), 0);
    EXPECT_EQ(count("Comuni"), 1);
}

TEST_F(MergeTest, OffersWithoutRowNumberTakeTheDownloadedRowIds) {
    local.insert("Offerte", {{"rowNum", 9}, {"codice", "OLD"}});
    // The rebuilt table has no rowNum column, so the merge has to take the number from somewhere
    // else than a column of the download.
    server.execute(
        "DROP TABLE Offerte; CREATE TABLE Offerte (codice TEXT, codiceArticolo TEXT, prezzo REAL)");
    server.insert("Offerte", {{"codice", "O1"}, {"codiceArticolo", "A"}, {"prezzo", 3.5}});
    server.insert("Offerte", {{"codice", "O2"}, {"codiceArticolo", "B"}, {"prezzo", 4.5}});

    merge(Mode::Full);

    const auto rows = local.rows("Offerte", "rowNum");
    ASSERT_EQ(rows.size(), 2);
    // SQLite numbers the rows of a fresh table 1, 2 and so on as they are inserted, so O1 gets 1
    // and O2 gets 2. The local row with rowNum 9 is gone because Full replaces the table.
    EXPECT_EQ(rows[0].value("rowNum"), 1);
    EXPECT_EQ(rows[0].value("codice"), "O1");
    EXPECT_EQ(rows[1].value("rowNum"), 2);
    EXPECT_EQ(rows[1].value("prezzo"), 4.5);
}

TEST_F(MergeTest, TheBackgroundRefreshTakesPreOrdersMarkedDeletedAndKeepsTheOthers) {
    local.insert("PreOrdini", {{"id", 1}, {"note", "solo locale"}});
    local.insert("PreOrdini", {{"id", 2}, {"note", "annullato sul server"}, {"deleted", 0}});
    server.insert("PreOrdini", {{"id", 2}, {"note", "annullato sul server"}, {"deleted", -1}});
    server.insert("PreOrdini", {{"id", 3}, {"note", "nuovo"}});

    merge(Mode::Background);

    // The result is the union of both sides by id: 1 from the device, 2 from both, 3 from the
    // download. For id 2 the downloaded row wins, so its deleted goes from 0 to -1.
    EXPECT_EQ(count("PreOrdini"), 3);
    EXPECT_EQ(value("SELECT deleted FROM PreOrdini WHERE id = 2"), -1);
}

TEST_F(MergeTest, CategoryLessArticlesAreListedAndUnusedBrandsRemoved) {
    server.insert("Articoli", {{"codice", "A1"}, {"marca", "M1"}});
    server.insert("Articoli", {{"codice", "A2"}});
    server.insert("CategorieLink", {{"codiceArt", "A1"}, {"codiceCat", "C1"}});
    server.insert("Marche", {{"codice", "M1"}});
    server.insert("Marche", {{"codice", "M2"}});
    // A leftover entry, there to show that the list is built anew and not just added to.
    local.insert("CategorieLinkEmpty", {{"codiceArt", "OLD"}});

    merge(Mode::Full);

    // A1 has a link to C1, so only A2 is listed. M1 stays because A1 carries it, while no article
    // carries M2.
    EXPECT_EQ(local.rows("CategorieLinkEmpty"), (QList<QVariantMap>{{{"codiceArt", "A2"}}}));
    EXPECT_EQ(count("Marche"), 1);
    EXPECT_EQ(count("Marche", "codice = 'M1'"), 1);
}

namespace {
// Documents of every sending state with their stock movements, and the balances of the download.
class BalanceMergeTest : public MergeTest {
protected:
    // The movements are local and the balances come from the download, except for A2, whose
    // balance exists only on the device. Only movements of document 1 with a warehouse and a
    // downloaded balance may change a figure. The quantities of the others are large (50, 70,
    // 100), so counting one of them by mistake is easy to spot.
    void SetUp() override {
        for (auto [id, flagInviato] : {std::pair{1, 0}, {2, -3}, {3, -2}, {4, -1}})
            local.insert("DocT", {{"id", id}, {"flagInviato", flagInviato}});
        // Article A1 in warehouse 01, all of document 1 (the draft).
        movement(1, "A1", "01", "Q", "S", 1, 2, 0);           // sale
        // With flagExtra at -1 the 5 pieces enter esistenza and disponibilita but not the two
        // fiscal columns.
        movement(1, "A1", "01", "Q", "C", 1, 5, -1);          // off-the-books load
        // An order leaves the stock alone; it raises ordinato from 1 to 4 and both availabilities
        // by 3.
        movement(1, "A1", "01", "E", "O", 1, 3, 0);           // order
        // A commitment raises impegnato from 1 to 5 and lowers both availabilities by 4.
        movement(1, "A1", "01", "Q", "I", 1, 4, 0);           // commitment
        // A tipoOper of -1 turns the direction round, so this sale adds 1 piece instead of taking
        // it.
        movement(1, "A1", "01", "Q", "S", -1, 1, 0);          // a sale with the opposite sign
        movement(1, "A1", QVariant(), "Q", "S", 1, 100, 0);   // no warehouse: no balance
        // Its local balance must stay at 20; applying the sale to it would give 19.
        movement(1, "A2", "01", "Q", "S", 1, 1, 0);           // balance not in the download
        movement(2, "A1", "01", "Q", "S", 1, 50, 0);          // queued
        movement(3, "A1", "01", "Q", "S", 1, 50, 0);          // being sent
        movement(4, "A1", "01", "Q", "S", 1, 50, 0);          // sent
        movement(99, "A1", "01", "Q", "S", 1, 50, 0);         // document that no longer exists
        // This movement is not counted in a balance, but neither is it removed with those of the
        // documents that are no longer drafts.
        movement(QVariant(), "A1", "01", "Q", "S", 1, 70, 0); // no document
        local.insert("SaldiMag", {{"articolo", "A2"}, {"magazzino", "01"}, {"esistenza", 20}});
        saldo("A1", "01", 10, 1);
        saldo("A1", "02", 30, 2);
    }

    // Document and warehouse are QVariants so that a test can store NULL in them.
    void movement(const QVariant& idDoc, const char* articolo, const QVariant& magazzino,
                  const char* tipoSaldo, const char* tipoMov, int tipoOper, double quantita, int flagExtra) {
        local.insert("MovArt", {{"idDoc", idDoc},
                                {"articolo", articolo},
                                {"magazzino", magazzino},
                                {"tipoSaldo", tipoSaldo},
                                {"tipoMov", tipoMov},
                                {"tipoOper", tipoOper},
                                {"quantita", quantita},
                                {"flagExtra", flagExtra}});
    }
    // Stock fills four columns and orders two with the same figure. Differences between the
    // columns after a merge therefore come from the movements alone.
    void saldo(const char* articolo, const char* magazzino, double stock, double orders) {
        server.insert("SaldiMag", {{"articolo", articolo},
                                   {"magazzino", magazzino},
                                   {"esistenza", stock},
                                   {"esistenzaFisc", stock},
                                   {"disponibilita", stock},
                                   {"disponibilitaFisc", stock},
                                   {"ordinato", orders},
                                   {"impegnato", orders},
                                   {"scortaMin", 7}});
    }
    // An empty map stands for a missing balance and differs from a full expected one, so the
    // comparison fails cleanly.
    QVariantMap balance(const char* articolo, const char* magazzino) {
        return local.db()
            .selectFirst(
                "SELECT esistenza, esistenzaFisc, disponibilita, disponibilitaFisc, ordinato, impegnato, "
                "scortaMin FROM SaldiMag WHERE articolo = ? AND magazzino = ?",
                {articolo, magazzino})
            .value_or(QVariantMap());
    }
    // Starts from 10 pieces and 1 for the orders. Stock becomes 10 - 2 + 5 + 1 = 14 and fiscal
    // stock 10 - 2 + 1 = 9; availability takes off 4 and adds 3, giving 13 and 8. Holds after any
    // number of merges, whereas counting the drafts twice would bring esistenza to 18.
    void expectDraftsCountedOnce() {
        // The draft's movements on A1/01: esistenza -2 +5 +1, fiscal -2 +1, availability also -4 +3.
        EXPECT_EQ(balance("A1", "01"), (QVariantMap{{"esistenza", 14.0},
                                                    {"esistenzaFisc", 9.0},
                                                    {"disponibilita", 13.0},
                                                    {"disponibilitaFisc", 8.0},
                                                    {"ordinato", 4.0},
                                                    {"impegnato", 5.0},
                                                    {"scortaMin", 7.0}}));
        // No draft touches warehouse 02, so the downloaded figure passes through as it is.
        EXPECT_EQ(balance("A1", "02").value("esistenza"), 30.0);
        EXPECT_EQ(balance("A2", "01").value("esistenza"), 20.0);
    }
};
} // namespace

TEST_F(BalanceMergeTest, MovementsOfDocumentsNoLongerDraftsAreRemoved) {
    merge(Mode::Background);

    // Twelve movements went in: seven of document 1, one each of documents 2, 3, 4 and 99, and one
    // without a document. The first seven and the last remain. Document 99 has no row in DocT and
    // is treated like one already sent.
    EXPECT_EQ(count("MovArt"), 8);
    EXPECT_EQ(count("MovArt", "idDoc IN (2, 3, 4, 99)"), 0);
    EXPECT_EQ(count("MovArt", "idDoc IS NULL"), 1);
}

TEST_F(BalanceMergeTest, DownloadedBalancesIncludeEachDraftMovementOnce) {
    // The modes run one after the other on the same local database, so each merge meets balances
    // the one before has already corrected.
    for (Mode mode : {Mode::Full, Mode::Incremental, Mode::Background}) {
        merge(mode);
        SCOPED_TRACE(modeName(mode));
        expectDraftsCountedOnce();
    }
}

TEST_F(BalanceMergeTest, RepeatedBackgroundRefreshesCountTheDraftsOnce) {
    for (int refresh = 1; refresh <= 3; ++refresh) {
        merge(Mode::Background);
        SCOPED_TRACE(refresh);
        expectDraftsCountedOnce();
    }
    // A refresh that no longer sends a balance leaves it as the last one made it.
    server.db().execute("DELETE FROM SaldiMag");
    // The balance of A1 in warehouse 01 is still the corrected 14. Adding the drafts to a balance
    // that was not downloaded this time would make it 18.
    merge(Mode::Background);
    expectDraftsCountedOnce();
}

TEST_F(MergeTest, LotBalancesAddTheDraftMovementsOfLotManagedArticles) {
    local.insert("DocT", {{"id", 1}, {"flagInviato", 0}});
    // All movements belong to draft document 1. The expiry is a QVariant because a lot may have
    // none.
    auto move = [this](const char* articolo, const char* lotto, const QVariant& scadenza, const char* tipoMov,
                       double quantita, int flagExtra) {
        local.insert("MovArt", {{"idDoc", 1},
                                {"articolo", articolo},
                                {"lotto", lotto},
                                {"lottoScadenza", scadenza},
                                {"tipoSaldo", "Q"},
                                {"tipoMov", tipoMov},
                                {"tipoOper", 1},
                                {"quantita", quantita},
                                {"flagExtra", flagExtra}});
    };
    move("L1", "LT1", "2030-01-01", "S", 2, 0);
    move("L1", "LT1", "2030-01-01", "C", 1, -1);
    move("L1", "LT2", QVariant(), "S", 1, 0);
    // Same lot code and expiry as the first movement, but on an article whose lottoTipo is N, so
    // the lot of N1 must keep its 3 pieces.
    move("N1", "LT1", "2030-01-01", "S", 1, 0);
    server.insert("Articoli", {{"codice", "L1"}, {"lottoTipo", "L"}});
    server.insert("Articoli", {{"codice", "N1"}, {"lottoTipo", "N"}});
    auto lot = [this](const char* articolo, const char* codice, const QVariant& scadenza, double stock) {
        server.insert("Lotti", {{"articolo", articolo},
                                {"codice", codice},
                                {"scadenza", scadenza},
                                {"esistenza", stock},
                                {"esistenzaFisc", stock}});
    };
    lot("L1", "LT1", "2030-01-01", 10);
    // A lot without expiry must still meet the movement without expiry. In SQL a plain = between
    // two NULLs is not true, so a match written that way would leave 5 here instead of 4.
    lot("L1", "LT2", QVariant(), 5);
    lot("L1", "LT3", "2030-02-01", 7);
    lot("N1", "LT1", "2030-01-01", 3);

    merge(Mode::Incremental);

    const auto rows = local.db().select("SELECT articolo, codice, esistenza, esistenzaFisc FROM Lotti "
                                        "ORDER BY articolo, codice");
    // LT1 of L1 gives 10 - 2 + 1 = 9, and 10 - 2 = 8 in the fiscal column, which leaves out the
    // load with flagExtra -1. LT3 has no movement and keeps its 7.
    const QList<QVariantMap> expected = {
        {{"articolo", "L1"}, {"codice", "LT1"}, {"esistenza", 9.0}, {"esistenzaFisc", 8.0}},
        {{"articolo", "L1"}, {"codice", "LT2"}, {"esistenza", 4.0}, {"esistenzaFisc", 4.0}},
        {{"articolo", "L1"}, {"codice", "LT3"}, {"esistenza", 7.0}, {"esistenzaFisc", 7.0}},
        {{"articolo", "N1"}, {"codice", "LT1"}, {"esistenza", 3.0}, {"esistenzaFisc", 3.0}}};
    EXPECT_EQ(rows, expected);

    // The background refresh writes no lot, so it corrects none.
    merge(Mode::Background);
    // A second correction would show at once: LT1 would drop from 9 to 8.
    EXPECT_EQ(local.db().select("SELECT articolo, codice, esistenza, esistenzaFisc FROM Lotti "
                                "ORDER BY articolo, codice"),
              expected);
}

namespace {
// A download made to fail during a Full merge. The name becomes part of the test name, and the
// table is the one the SQL damages, dropped afterwards to make the download usable again.
struct BrokenDownload {
    const char* name;
    const char* table;
    const char* sql; // run on the download
};

class FailingMergeTest : public MergeTest, public ::testing::WithParamInterface<BrokenDownload> {};
} // namespace

TEST_P(FailingMergeTest, RollsEverythingBackAndDetaches) {
    local.insert("Magazzini", {{"codice", "LOC"}});
    local.insert("Articoli", {{"codice", "A1"}});
    server.insert("Magazzini", {{"codice", "SRV"}});
    server.execute(GetParam().sql);

    EXPECT_ANY_THROW(merge(Mode::Full));

    // Full would have replaced LOC with SRV. The row comes back with all its columns, hence the
    // null descrizione that was never filled in.
    EXPECT_EQ(local.rows("Magazzini"),
              (QList<QVariantMap>{{{"codice", "LOC"}, {"descrizione", QVariant()}}}));
    EXPECT_EQ(count("Articoli"), 1);
    EXPECT_FALSE(attached());
    EXPECT_FALSE(local.db().inTransaction());

    // The connection takes a later merge.
    server.dropTable(GetParam().table);
    merge(Mode::Full);
    EXPECT_EQ(count("Magazzini", "codice = 'SRV'"), 1);
}

// In the first case the downloaded Vettori shares no column with the local one, so there is
// nothing to copy. In the second the columns fit, but the local Articoli refuses a row whose
// codice is NULL, so the failure comes from writing the row.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailingMergeTest,
    ::testing::Values(BrokenDownload{"NoColumnInCommon", "Vettori",
                                     "DROP TABLE Vettori; CREATE TABLE Vettori (sigla TEXT); "
                                     "INSERT INTO Vettori VALUES ('X')"},
                      BrokenDownload{
                          "RowTheLocalTableRefuses", "Articoli",
                          "DROP TABLE Articoli; CREATE TABLE Articoli (codice TEXT, descrizione TEXT); "
                          "INSERT INTO Articoli VALUES (NULL, 'senza codice')"}),
    [](const ::testing::TestParamInfo<BrokenDownload>& info) { return info.param.name; });

TEST_F(MergeTest, AMissingLocalTableFailsTheMerge) {
    local.db().execute("DROP TABLE Stagioni");
    local.insert("Magazzini", {{"codice", "LOC"}});

    EXPECT_ANY_THROW(merge(Mode::Incremental));

    // Magazzini is replaced in this mode, so LOC would be gone had the work on that table been
    // kept.
    EXPECT_EQ(count("Magazzini", "codice = 'LOC'"), 1);
    EXPECT_FALSE(attached());
}

TEST_F(MergeTest, TheEventLoopRunsWhileTheMergeWorksAndOtherTransactionsWait) {
    // Enough rows for the merge to last over several turns of the event loop.
    server.generate({.articoli = 20000, .listini = 3, .magazzini = 2});
    int ticksDuringMerge = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // A timer of zero milliseconds fires whenever the event loop gets a turn. Counting only
        // inside a transaction shows that the loop ran during the merge itself, not just before or
        // after it.
        if (local.db().inTransaction())
            ++ticksDuringMerge;
    });
    ticker.start(0);

    bool merged = false;
    // The lambda captures nothing and gets its data as parameters, because a coroutine keeps its
    // parameters in its own frame but not the captures of the lambda that started it.
    auto mergeTask = [](bool* done, QString fileName) -> QCoro::Task<> {
        auto merge = DatabaseUpdater::mergeDownloadedFile(fileName, Mode::Full);
        co_await std::move(merge);
        *done = true;
    };
    // A transaction asked for during the merge begins once the merge has committed.
    auto readerTask = [](std::optional<int>* articles) -> QCoro::Task<> {
        const auto connection = OVMDatabase::dbEx();
        const auto transaction = co_await connection->transaction();
        *articles = transaction->selectValue("SELECT COUNT(*) FROM Articoli")->toInt();
    };
    std::optional<int> articlesSeen;
    // The merge has to be started first, so that the reader asks for its transaction while the
    // merge is under way.
    auto merging = mergeTask(&merged, server.fileName());
    auto reading = readerTask(&articlesSeen);
    // The reader waits for the whole merge, hence the long limit.
    ASSERT_TRUE(processEventsUntil([&] { return articlesSeen.has_value(); }, std::chrono::seconds(60)));
    ASSERT_TRUE(processEventsUntil([&] { return merged; }));

    EXPECT_GT(ticksDuringMerge, 0);
    // A transaction begun before the commit would have counted the articles from before the merge.
    EXPECT_EQ(articlesSeen, 20000);
}

TEST_F(MergeTest, ReadsDuringAMergeSeeTheDataBeforeOrAfterItNeverAMix) {
    server.generate({.articoli = 60000, .listini = 1, .magazzini = 1});
    // The three counts come from a single statement and so from one state of the database;
    // separate queries could mix two states by themselves.
    const QString snapshot =
        "SELECT (SELECT COUNT(*) FROM Articoli) || '/' || (SELECT COUNT(*) FROM Lotti) || "
        "'/' || (SELECT COUNT(*) FROM SaldiMag)";
    // A set, because the poller sees the same state many times and only the distinct ones matter.
    QSet<QString> seen;
    int readsDuringMerge = 0;
    QTimer poller;
    QObject::connect(&poller, &QTimer::timeout, [&] {
        seen.insert(local.db().selectValue(snapshot)->toString());
        if (local.db().inTransaction())
            ++readsDuringMerge;
    });
    poller.start(0);

    merge(Mode::Full);
    poller.stop();
    // Makes sure the state after the merge is in the set even if the poller had no turn after the
    // commit.
    seen.insert(local.db().selectValue(snapshot)->toString());

    // Without a read inside the transaction the next check would prove nothing about reads during
    // a merge.
    EXPECT_GT(readsDuringMerge, 0);
    EXPECT_EQ(seen, (QSet<QString>{"0/0/0", "60000/2400/60000"}));
}
