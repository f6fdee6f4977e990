/*
 * Checks which documents the list query returns for a given search text and set of filters. The
 * fixture inserts six documents, one per day, that differ in party, sending state and the
 * flagExtra mark, and keeps their ids. Tests turn query results into sets of ids, except for the
 * one about order, and compare them with those members. The outcome also depends on the global
 * showExtra switch and on a party key in the loaded parameters.
 */
#include "DocFixture.h"
#include "core/Globals.h"
#include "support/WaitForTask.h"

#include <QSet>

namespace {
// Six documents of two customers in every state, fiscal and off the books.
class DocTListTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        addParty("C00012", {{"ragSociale", "Rossi Mario & Figli"}});
        addParty("C00020", {{"ragSociale", "L'Angolo del Pane"}});
        // The second number is the sending state: 0 for a draft, -3 for queued, -2 for being sent
        // and -1 for sent. The last argument is the day in March, which fixes the expected order.
        bozza = add("C00001", false, 0, false, 1);
        daInviare = add("C00001", true, -3, false, 2);
        inInvio = add("C00012", true, -2, false, 3);
        inviato = add("C00012", true, -1, false, 4);
        extra = add("C00020", false, 0, true, 5);
        extraInviato = add("C00020", true, -1, true, 6);
    }

    // showExtra is global and would otherwise stay on for the tests that follow.
    void TearDown() override { globals().showExtra = false; }

    qint64 add(const QString& party, bool confermato, qint64 inviato, bool isExtra, int day) {
        DocT doc = documento();
        doc.clienteFornitoreKey = party;
        doc.flagConfermato = confermato;
        doc.flagInviato = inviato;
        doc.flagExtra = isExtra;
        doc.dataDoc = OVDateTime::local(2024, 3, day);
        // The row as it is, without the save's checks and totals.
        return company.insert("DocT", doc.toMap());
    }

    static QSet<qint64> ids(const QString& search, const QVariantMap& filters) {
        // A set ignores order, so these checks concern membership alone. Passing -1 twice asks for
        // the result without paging.
        QSet<qint64> found;
        for (const DocT& doc : waitForTask(DocT::findModels(search, filters, -1, -1)))
            found << doc.id;
        return found;
    }

    static QVariantMap states(bool n, bool t, bool s, QVariantMap more = {}) {
        more.insert("stato_N", n);
        more.insert("stato_T", t);
        more.insert("stato_S", s);
        // Inserted after the caller's extra filters, so this value and the three states replace
        // entries of the same name. A test that wants flagExtra_N false has to change the returned
        // map.
        more.insert("flagExtra_N", true);
        return more;
    }

    qint64 bozza = 0, daInviare = 0, inInvio = 0, inviato = 0, extra = 0, extraInviato = 0;
};

TEST_F(DocTListTest, StateAndPartyFilters) {
    const struct {
        const char* name;
        QString search;
        QVariantMap filters;
        QSet<qint64> expected;
    } cases[] = {
        {"unconfirmed", "", states(true, false, false), {bozza}},
        {"queued and being sent", "", states(false, true, false), {daInviare, inInvio}},
        {"sent", "", states(false, false, true), {inviato}},
        {"all states", "", states(true, true, true), {bozza, daInviare, inInvio, inviato}},
        {"no state", "", states(false, false, false), {}},
        {"kind and code",
         "",
         states(true, true, true, {{"flagCF", "C"}, {"cliFor", "00012"}}),
         {inInvio, inviato}},
        {"kind only", "", states(true, true, true, {{"flagCF", "F"}}), {}},
        {"search by code", "12", states(true, true, true), {inInvio, inviato}},
        {"search by words in any order", "figli ROSSI", states(true, true, true), {inInvio, inviato}},
        {"search with a typographic apostrophe", "L’Angolo", states(true, true, true), {}},
        {"search with no match", "Bianchi", states(true, true, true), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ids(c.search, c.filters), c.expected) << c.name;
}

TEST_F(DocTListTest, OffTheBooksDocumentsOnlyWhileShowExtraIsOn) {
    // The filter asks for extra documents, but while showExtra is off the request has no effect.
    QVariantMap all = states(true, true, true, {{"flagExtra_E", true}});
    EXPECT_EQ(ids("", all), (QSet<qint64>{bozza, daInviare, inInvio, inviato}));

    globals().showExtra = true;
    EXPECT_EQ(ids("", all), (QSet<qint64>{bozza, daInviare, inInvio, inviato, extra, extraInviato}));
    all.insert("flagExtra_N", false);
    EXPECT_EQ(ids("", all), (QSet<qint64>{extra, extraInviato}));
    all.insert("flagExtra_E", false);
    EXPECT_EQ(ids("", all), QSet<qint64>{});
    // flagExtra narrows the result to extra documents even though flagExtra_N is on.
    EXPECT_EQ(ids("", states(true, true, true, {{"flagExtra_E", true}, {"flagExtra", true}})),
              (QSet<qint64>{extra, extraInviato}));
    // The typographic apostrophe is read as the plain one.
    EXPECT_EQ(ids("L’Angolo", states(true, false, false, {{"flagExtra_E", true}})), QSet<qint64>{extra});
}

TEST_F(DocTListTest, DeviceBoundToAPartySeesOnlyItsDocuments) {
    // The party comes from the parameters, not from the filters, and still limits the result to
    // the two documents of C00012.
    loadDocParams({}, {{"clienteFornitoreKey", "C00012"}});
    EXPECT_EQ(ids("", states(true, true, true)), (QSet<qint64>{inInvio, inviato}));
}

TEST_F(DocTListTest, NewestDayFirst) {
    QList<qint64> order;
    // From newest to oldest the days are 4, 3, 2 and 1. Taking two after skipping one gives those
    // of days 3 and 2.
    for (const DocT& doc : waitForTask(DocT::findModels("", states(true, true, true), 2, 1)))
        order << doc.id;
    EXPECT_EQ(order, (QList<qint64>{inInvio, daInviare}));
}

TEST_F(DocTListTest, ProviderListsUnconfirmedAndQueuedDocumentsWhateverTheCallerAsked) {
    // The provider overrides the states passed in: drafts appear despite stato_N being false, and
    // the sent document stays out despite stato_S being true. The extra draft is missing because
    // showExtra is off.
    auto provider = DocT::createProvider({{"stato_N", false}, {"stato_S", true}, {"flagExtra_E", true}});
    QSet<qint64> listed;
    for (const DocT& doc : firstPage(*provider))
        listed << doc.id;
    EXPECT_EQ(listed, (QSet<qint64>{bozza, daInviare, inInvio}));
}
} // namespace
