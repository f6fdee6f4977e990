/*
 * Checks how invoices get their progressive number and when a number is refused because of
 * documents already stored. The tests write counters into Progressivi and documents into DocT,
 * build a DocT in memory, run its numbering methods and then read back the header and the counter.
 * A counter row holds the last number given out for a class, year and series, so the next number
 * is that value plus one. Showing the next number leaves the row alone, while reserving it moves
 * the row forward. The conflict tests go through checkFailure, which turns a refusal into its
 * text.
 */
#include "DocFixture.h"
#include "core/UserMessage.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "support/TaskOutcome.h"
#include "support/WaitForTask.h"

namespace {
// Invoices numbered by the class "FT"; counters and stored documents set by each test.
class DocTNumeroTest : public DocFixture {
protected:
    // The base SetUp has to run first, because company is used right after it. The UPDATE has no
    // WHERE, so all document types get the class FT. F00009 and F00010 are the two suppliers that
    // NumberConflicts tells apart.
    void SetUp() override {
        DocFixture::SetUp();
        company.db().execute("UPDATE TipiDoc SET keyProg = 'FT', causaleMag = 'VEN', enabled = -1");
        addParty("F00009");
        addParty("F00010");
    }

    // Builds the key by hand rather than through DocT::_keyProgr, so a change of format there
    // makes the tests fail. The series is padded to ten characters: "A" becomes A and nine blanks,
    // and a missing series becomes ten blanks.
    static QString chiave(int year, const QString& serie = QString()) {
        return QStringLiteral("Documenti\\'FT'\\'%1'\\'%2'").arg(year).arg(serie.leftJustified(10, ' '));
    }
    // Replacing lets a loop set the same key again for its next case, as the deletion test does.
    void setCounter(const QString& key, qint64 value) {
        company.db().execute("INSERT OR REPLACE INTO Progressivi (chiave, prog) VALUES (?, ?)", {key, value});
    }
    // A missing row gives nullopt, not 0, so a counter that was never created cannot pass for one
    // that stands at zero.
    std::optional<qint64> counter(const QString& key) {
        const auto value = company.db().selectValue("SELECT prog FROM Progressivi WHERE chiave = ?", {key});
        return value ? std::optional<qint64>(value->toLongLong()) : std::nullopt;
    }

    // A header of the numbered type on that day, not stored.
    static DocT numerato(const OVDateTime& data, const QString& party = "C00001") {
        DocT doc = documento();
        doc.keyProg = "FT";
        doc.dataDoc = data;
        doc.clienteFornitoreKey = party;
        return doc;
    }

    // A stored confirmed document with that number, written as it is.
    void confermato(const OVDateTime& data, double numero, const QVariantMap& columns = {}) {
        DocT doc = numerato(data);
        doc.numeroDoc = numero;
        doc.flagConfermato = true;
        QVariantMap row = doc.toMap();
        // Inserting one map into another overwrites the keys they share, so the caller's columns
        // win over those of the header. The row then goes straight into the table, without the
        // document's save, and the counter stays where the test put it.
        row.insert(columns);
        company.insert("DocT", row);
    }

    std::optional<QString> checkFailure(DocT& doc) {
        auto transaction = waitForTask(company.db().transaction());
        // The lambda takes pointers as parameters instead of capturing them: parameters are copied
        // into the coroutine frame, whereas captures would live in the temporary lambda and be
        // gone once the coroutine resumes after this statement.
        const auto outcome = waitForOutcome([](DocT* d, SqliteTransaction* tx) -> QCoro::Task<bool> {
            co_await d->checkNumeroDoc(*tx);
            co_return true;
        }(&doc, transaction.get()));
        try {
            // Only a UserMessage counts as a refusal and has its text returned. Another kind of
            // exception passes through the catch and fails the test, and a check that succeeds
            // reaches the nullopt below.
            outcome.rethrow();
        } catch (const UserMessage& e) {
            return e.text();
        }
        return std::nullopt;
    }
};

TEST_F(DocTNumeroTest, CounterKeyNamesClassYearAndPaddedSeries) {
    DocT doc = numerato(OVDateTime::local(2025, 3, 1));
    doc.serieDoc = "A";
    // The expected key is spelled out instead of using chiave(), which pins the exact format. The
    // year is that of dataDoc.
    EXPECT_EQ(doc._keyProgr(), "Documenti\\'FT'\\'2025'\\'A         '");
}

TEST_F(DocTNumeroTest, PreviewShowsTheNextNumberWithoutReservingIt) {
    setCounter(chiave(2024), 14);
    DocT first = numerato(marzo15());
    DocT second = numerato(marzo15());
    // With its default arguments recalcProgressivo only previews. Both headers therefore get 14 +
    // 1 = 15, and the counter is still 14 afterwards.
    waitForTask(first.recalcProgressivo());
    waitForTask(second.recalcProgressivo());

    EXPECT_EQ(first.numeroDoc, 15);
    EXPECT_EQ(second.numeroDoc, 15);
    EXPECT_EQ(counter(chiave(2024)), 14);
}

// The year of the document date selects the counter, even for two documents less than a day apart:
// 30 gives 31 for 31 December, and 2 gives 3 for 1 January.
TEST_F(DocTNumeroTest, EachYearHasItsOwnCounter) {
    setCounter(chiave(2024), 30);
    setCounter(chiave(2025), 2);
    DocT dicembre = numerato(OVDateTime::local(2024, 12, 31, 18, 0));
    DocT gennaio = numerato(OVDateTime::local(2025, 1, 1, 9, 0));
    waitForTask(dicembre.recalcProgressivo());
    waitForTask(gennaio.recalcProgressivo());

    EXPECT_EQ(dicembre.numeroDoc, 31);
    EXPECT_EQ(gennaio.numeroDoc, 3);
}

TEST_F(DocTNumeroTest, ReservationKeepsAHigherTypedNumberAndReplacesALowerOne) {
    setCounter(chiave(2024), 20);
    // The cases share one counter, so their order matters. From 20, a typed 50 is kept and moves
    // the counter to 50; a typed 10 is then behind it and becomes 51; no number at all becomes 52.
    const struct {
        double typed;
        double expected;
        qint64 stored;
    } cases[] = {{50, 50, 50}, {10, 51, 51}, {0, 52, 52}};
    for (const auto& c : cases) {
        DocT doc = numerato(marzo15());
        doc.changeNumero(c.typed);
        // The last argument asks for a reservation: the number is written to the counter as well
        // as to the header.
        waitForTask(doc.recalcProgressivo(nullptr, false, true));
        EXPECT_EQ(doc.numeroDoc, c.expected) << c.typed;
        EXPECT_EQ(counter(chiave(2024)), c.stored) << c.typed;
    }
}

// The counter alone would give 3 + 1 = 4, behind the stored document 40. The reservation continues
// from the highest stored number instead, and the counter catches up to 41.
TEST_F(DocTNumeroTest, ReservationBehindTheStoredDocumentsMovesPastTheHighest) {
    setCounter(chiave(2024), 3);
    confermato(OVDateTime::local(2024, 2, 1), 40);
    DocT doc = numerato(marzo15());
    waitForTask(doc.recalcProgressivo(nullptr, false, true));

    EXPECT_EQ(doc.numeroDoc, 41);
    EXPECT_EQ(counter(chiave(2024)), 41);
}

TEST_F(DocTNumeroTest, TypeWithoutNumberingNeverTouchesACounter) {
    DocT doc = documento();
    doc.numeroDoc = 7;
    // Even with both flags set, a header without a numbering class keeps its number, and no
    // counter row is created for it.
    waitForTask(doc.recalcProgressivo(nullptr, true, true));
    EXPECT_EQ(doc.numeroDoc, 7);
    EXPECT_EQ(company.count("Progressivi"), 0);
}

TEST_F(DocTNumeroTest, TypedSeriesIsPaddedAndRestartsFromItsCounter) {
    setCounter(chiave(2024), 5);
    setCounter(chiave(2024, "A"), 70);
    DocT doc = numerato(marzo15());
    waitForTask(doc.recalcProgressivo());
    ASSERT_EQ(doc.numeroDoc, 6);

    // The new series has its own counter, so the number goes from 6 to 70 + 1 = 71. The result
    // tells whether the series changed: the second "A" equals the stored one once padded, so it
    // returns false.
    EXPECT_TRUE(waitForTask(doc.changeSerie("A", true)));
    EXPECT_EQ(doc.serieDoc, "A         ");
    EXPECT_EQ(doc.numeroDoc, 71);
    EXPECT_FALSE(waitForTask(doc.changeSerie("A", true)));
}

TEST_F(DocTNumeroTest, NewDocumentTakesTheSeriesOfItsWorkstationAndShowsTheNextNumber) {
    // createNew dates the header today, so the counter must belong to the current year.
    const int year = OVDateTime::now().year();
    setCounter(chiave(year, "S1P3"), 8);
    // Both rows fit this device, which is site S1 and workstation 3. The row that names the
    // workstation must win over the one for the whole site.
    company.insert("TipiDocSerie", {{"tipoDoc", "FT"}, {"sede", "S1"}, {"postazione", 3}, {"serie", "S1P3"}});
    company.insert("TipiDocSerie", {{"tipoDoc", "FT"}, {"sede", "S1"}, {"serie", "S1"}});

    const DocT doc = waitForTask(DocT::createNew(QStringLiteral("FT")));
    EXPECT_EQ(doc.serieDoc, "S1P3      ");
    EXPECT_EQ(doc.numeroDoc, 9);
    EXPECT_EQ(counter(chiave(year, "S1P3")), 8);
}

TEST_F(DocTNumeroTest, NewDocumentWithoutSeriesStillShowsTheNextNumber) {
    setCounter(chiave(OVDateTime::now().year()), 3);
    const DocT doc = waitForTask(DocT::createNew(QStringLiteral("FT")));
    EXPECT_EQ(doc.serieDoc, QString(10, ' '));
    EXPECT_EQ(doc.numeroDoc, 4);
}

// For customers, a confirmed document of a later day conflicts when its number is equal or lower,
// within the same class, series and year. For suppliers, the same number conflicts if party and
// type are also the same. The supplier cases date the other document earlier, so the day rule
// cannot be what makes them conflict.
TEST_F(DocTNumeroTest, NumberConflicts) {
    const OVDateTime marzo5 = OVDateTime::local(2024, 3, 5, 9, 0);
    const OVDateTime marzo7 = OVDateTime::local(2024, 3, 7, 9, 0);
    const struct {
        const char* name;
        QString party;
        QString tipoDoc;
        QString keyProg;
        double numero;
        OVDateTime otherDay;
        double otherNumero;
        QVariantMap other;
        bool flagExtra;
        bool conflict;
    } cases[] = {
        {"CustomerLaterDayLowerNumber", "C00001", "FT", "FT", 10, marzo7, 9, {}, false, true},
        {"CustomerLaterDaySameNumber", "C00001", "FT", "FT", 10, marzo7, 10, {}, false, true},
        {"CustomerLaterDayHigherNumber", "C00001", "FT", "FT", 8, marzo7, 10, {}, false, false},
        {"CustomerSameDaySameNumber", "C00001", "FT", "FT", 10, marzo5, 10, {}, false, false},
        {"CustomerOtherSeries",
         "C00001",
         "FT",
         "FT",
         10,
         marzo7,
         9,
         {{"serieDoc", "B         "}},
         false,
         false},
        {"CustomerOtherClass", "C00001", "FT", "FT", 10, marzo7, 9, {{"keyProg", "NC"}}, false, false},
        {"CustomerOtherYear", "C00001", "FT", "FT", 10, OVDateTime::local(2025, 1, 2), 1, {}, false, false},
        {"UnconfirmedOtherNeverConflicts",
         "C00001",
         "FT",
         "FT",
         10,
         marzo7,
         9,
         {{"flagConfermato", 0}},
         false,
         false},
        {"SupplierSameNumberSameParty",
         "F00009",
         "FF",
         "  ",
         10,
         OVDateTime::local(2024, 3, 1),
         10,
         {{"tipoDoc", "FF"}, {"keyProg", "  "}, {"clienteFornitoreKey", "F00009"}},
         false,
         true},
        {"SupplierSameNumberOtherParty",
         "F00009",
         "FF",
         "  ",
         10,
         OVDateTime::local(2024, 3, 1),
         10,
         {{"tipoDoc", "FF"}, {"keyProg", "  "}, {"clienteFornitoreKey", "F00010"}},
         false,
         false},
        {"SupplierSameNumberOtherType",
         "F00009",
         "FF",
         "  ",
         10,
         OVDateTime::local(2024, 3, 1),
         10,
         {{"tipoDoc", "FT"}, {"keyProg", "  "}, {"clienteFornitoreKey", "F00009"}},
         false,
         false},
        {"SupplierTransportDocumentOnlyByDay",
         "F00009",
         "DT",
         "DT",
         10,
         OVDateTime::local(2024, 3, 1),
         10,
         {{"tipoDoc", "DT"}, {"keyProg", "DT"}, {"clienteFornitoreKey", "F00010"}},
         false,
         false},
        {"OffTheBooksNotChecked", "C00001", "FT", "FT", 10, marzo7, 9, {}, true, false},
        {"ClassAtAtNotChecked", "C00001", "FT", "@@", 10, marzo7, 9, {{"keyProg", "@@"}}, false, false},
    };
    for (const auto& c : cases) {
        // Without this, the document of the previous case would still be there and could cause a
        // conflict of its own.
        company.db().execute("DELETE FROM DocT");
        confermato(c.otherDay, c.otherNumero, c.other);
        DocT doc = numerato(marzo5, c.party);
        doc.tipoDoc = c.tipoDoc;
        doc.keyProg = c.keyProg;
        doc.numeroDoc = c.numero;
        doc.flagExtra = c.flagExtra;
        const std::optional<QString> failure = checkFailure(doc);
        EXPECT_EQ(failure.has_value(), c.conflict) << c.name << ": " << failure.value_or("").toStdString();
        if (failure) {
            // The prefix is shared by both messages, the one that names the other document and the
            // one that cannot.
            EXPECT_TRUE(failure->startsWith("Conflitto numerazione con ")) << c.name;
        }
    }
}

TEST_F(DocTNumeroTest, ConflictNamesTheOtherDocument) {
    confermato(OVDateTime::local(2024, 3, 20), 9);
    DocT doc = numerato(marzo15());
    doc.numeroDoc = 10;
    EXPECT_EQ(checkFailure(doc), "Conflitto numerazione con il documento:\nFT n° 9 del 20/03/2024");
}

TEST_F(DocTNumeroTest, ConflictWithAnUnreadableDocumentIsReportedWithoutIt) {
    // The row still conflicts by its day and number, but it cannot be loaded as a document, so the
    // message falls back to the wording without details.
    confermato(OVDateTime::local(2024, 3, 20), 9, {{"tipoDoc", "XX"}});
    DocT doc = numerato(marzo15());
    doc.numeroDoc = 10;
    EXPECT_EQ(checkFailure(doc), "Conflitto numerazione con altri documenti");
}

// OffTheBooksNotChecked in the table above shows the default, where flagExtra skips the check. The
// parameter documentiCheckNumExtra turns it back on.
TEST_F(DocTNumeroTest, OffTheBooksIsCheckedWhenTheParametersAskForIt) {
    loadDocParams({}, {{"documentiCheckNumExtra", -1}});
    confermato(OVDateTime::local(2024, 3, 20), 9, {{"flagExtra", -1}});
    DocT doc = numerato(marzo15());
    doc.numeroDoc = 10;
    doc.flagExtra = true;
    EXPECT_TRUE(checkFailure(doc).has_value());
}

TEST_F(DocTNumeroTest, MissingNumberIsRefusedEvenForClassAtAt) {
    DocT doc = numerato(marzo15());
    // Class @@ is exempt from the conflict check, but the test for a missing number comes before
    // that exemption.
    doc.keyProg = "@@";
    EXPECT_EQ(checkFailure(doc), "Numero documento non specificato o non valido");
}

TEST_F(DocTNumeroTest, DeletingTheLastNumberedDocumentGivesItsNumberBack) {
    const struct {
        double numero;
        qint64 after;
    } cases[] = {{15, 14}, {12, 15}};
    for (const auto& c : cases) {
        setCounter(chiave(2024), 15);
        DocT doc = numerato(marzo15());
        doc.numeroDoc = c.numero;
        store(doc);
        waitForTask(doc.remove());
        EXPECT_EQ(counter(chiave(2024)), c.after) << c.numero;
    }
}

TEST_F(DocTNumeroTest, DraftShowingAConfirmedNumberDoesNotGiveItBack) {
    setCounter(chiave(2024), 15);
    confermato(marzo15(), 15);
    DocT draft = numerato(marzo15());
    draft.numeroDoc = 15;
    store(draft);

    // Stepping back to 14 here would offer 15 to the next document although the confirmed one
    // still holds it.
    waitForTask(draft.remove());
    EXPECT_EQ(counter(chiave(2024)), 15);
}
} // namespace
