/*
 * Runs the payment model and its instalment rules against rows that each test inserts into a
 * company database. Reads go through the model's coroutines, which waitForTask runs to their end,
 * and use the current database of OVMDatabase unless an executor is passed. Dropping that database
 * in the middle of a test therefore shows which connection a call depends on. Favourites and
 * tenders are not stored with the payment: they come from the register columns of Params, so tests
 * about them load parameters first.
 */
#include "models/Pagamenti.h"
#include "MasterDataFixture.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "support/WaitForTask.h"

namespace {
class PagamentiTest : public MasterDataFixture {
protected:
    // The default type needs no bank, so a test that passes just a code and a description gets a
    // cash-like payment.
    void pagamento(const QString& codice, const QString& descrizione, const QVariant& tipo = "CO") {
        company.insert("Pagamenti", {{"codice", codice}, {"descrizione", descrizione}, {"tipo", tipo}});
    }
    // Needs no matching row in Pagamenti: a rule can be stored for a code that has no payment. An
    // omitted fixDay is an invalid QVariant, which reads back as no day.
    void rata(const QString& codice, int indice, const QVariant& tipo, int giorni,
              const QVariant& fixDay = {}) {
        company.insert(
            "PagamentiRate",
            {{"codice", codice}, {"indice", indice}, {"tipo", tipo}, {"giorni", giorni}, {"fixDay", fixDay}});
    }
    // Joins the rules in list order as "type/days/day", so one string comparison checks order,
    // values and defaults together. A missing day prints as "-", which keeps it apart from a
    // stored 0.
    static QString rates(const QList<PagamentiRate>& rate) {
        QStringList parts;
        for (const PagamentiRate& r : rate)
            parts << QString("%1/%2/%3")
                         .arg(r.tipo)
                         .arg(r.giorni)
                         .arg(r.fixDay ? QString::number(*r.fixDay) : "-");
        return parts.join(' ');
    }
};

struct TipoCase {
    QVariant tipo;
    bool requireBanca;
    bool autoAcconto;
};
} // namespace

TEST_F(PagamentiTest, TypeDecidesBankAndDownPayment) {
    // A null and an empty type both behave like CO. RD answers false to both questions, so neither
    // flag can be derived by negating the other.
    const TipoCase cases[] = {{QVariant(), false, true}, {"", false, true},   {"CO", false, true},
                              {"RB", true, false},       {"TR", true, false}, {"RI", true, false},
                              {"BO", true, false},       {"RD", false, false}};
    for (const TipoCase& c : cases) {
        const Pagamenti p = Pagamenti::fromJson({{"codice", "001"}, {"tipo", c.tipo}});
        EXPECT_EQ(p.requireBanca(), c.requireBanca) << c.tipo.toString().toStdString();
        EXPECT_EQ(p.autoAcconto(), c.autoAcconto) << c.tipo.toString().toStdString();
    }
}

TEST_F(PagamentiTest, RowReadsItsDefaults) {
    company.insert("Pagamenti",
                   {{"codice", "001"}, {"descrizione", "Contanti"}, {"spese", 2.5}, {"sconto", 3}});
    company.insert("Pagamenti", {{"codice", "002"}, {"tipo", "RB"}, {"primaRata", "I"}});

    // The first row leaves out tipo and primaRata and reads back as CO and N; the second leaves
    // out descrizione and reads back as an empty string.
    const Pagamenti contanti = *waitForTask(Pagamenti::findByCodice("001"));
    EXPECT_EQ(contanti.tipo, "CO");
    EXPECT_EQ(contanti.primaRata, "N");
    EXPECT_EQ(contanti.spese, 2.5);
    const Pagamenti riba = *waitForTask(Pagamenti::findByCodice("002"));
    EXPECT_EQ(riba.descrizione, "");
    EXPECT_EQ(riba.primaRata, "I");
}

TEST_F(PagamentiTest, RequireBancaReadsThePaymentOfTheCode) {
    pagamento("001", "Contanti");
    pagamento("002", "Riba", "RB");

    EXPECT_TRUE(waitForTask(Pagamenti::readRequireBanca("002")));
    EXPECT_FALSE(waitForTask(Pagamenti::readRequireBanca("001")));
    EXPECT_FALSE(waitForTask(Pagamenti::readRequireBanca("003")));
    // With the current database gone there is nothing to query, so the blank code has to be
    // settled before a read. The unknown code above is different: it is looked up, and no row
    // means false.
    OVMDatabase::resetForTests();
    EXPECT_FALSE(waitForTask(Pagamenti::readRequireBanca(" "))) << "a blank code reads nothing";
}

TEST_F(PagamentiTest, LookupReadsInTheGivenExecutor) {
    pagamento("001", "Contanti");
    // Opened on the same company file before the reset. Afterwards this is the connection left to
    // read from, so the lookup succeeds if it uses the executor it was given. The connection must
    // outlive the task, which waitForTask finishes within the statement.
    const auto other = SqliteConnection::open(OVMDatabase::databaseFilename(company.name()));
    OVMDatabase::resetForTests();

    EXPECT_EQ(waitForTask(Pagamenti::findByCodice("001", other.get()))->descrizione, "Contanti");
}

TEST_F(PagamentiTest, FavouritesComeFirstThenEachGroupByDescriptionIgnoringCase) {
    // Three columns name favourites: 004, 002 and 005. They sort as carta, Contanti, Sospeso, then
    // the others as bonifico, Cambiale. A case-sensitive sort would put Contanti before carta and
    // Cambiale before bonifico.
    loadParams({{"cassa1Pagamento", "004"}, {"cassa3Pagamento", "002"}, {"sospesiPagamento", "005"}});
    pagamento("001", "bonifico");
    pagamento("002", "Contanti");
    pagamento("003", "Cambiale");
    pagamento("004", "carta");
    pagamento("005", "Sospeso");

    const QList<Pagamenti> listed = waitForTask(Pagamenti::findModels(""));
    EXPECT_EQ(codes(listed), QStringList({"004", "002", "005", "001", "003"}));
    EXPECT_TRUE(listed.at(2).isFavourite);
    EXPECT_FALSE(listed.at(3).isFavourite);
}

TEST_F(PagamentiTest, SearchFindsThePaddedCodeAndTheDescriptions) {
    loadParams();
    pagamento("001", "Contanti");
    pagamento("010", "Rimessa 1 mese");
    pagamento("011", "Bonifico");

    // "1" is padded to "001" and matches that code, and it also matches the text "Rimessa 1 mese".
    // Code 011 contains a 1 but stays out, so the code is not searched as a substring.
    EXPECT_EQ(codes(waitForTask(Pagamenti::findModels("1"))), QStringList({"001", "010"}));
}

TEST_F(PagamentiTest, ListFetchesEveryPaymentAtOnce) {
    loadParams();
    for (int i = 1; i <= 60; ++i)
        pagamento(QString::number(i).rightJustified(3, '0'), QString("P%1").arg(i, 2, 10, QChar('0')));
    const auto provider = Pagamenti::createProvider();

    // All 60 rows arrive in the first page and the provider already reports the end, so no second
    // fetch is expected.
    EXPECT_EQ(firstPage(*provider).size(), 60);
    EXPECT_TRUE(provider->state().hasReachedMax());
}

TEST_F(PagamentiTest, TenderIsThatOfTheFirstRegisterOfThePaymentElseOfSuspended) {
    // These objects are built once and asked again after the parameters change: tender() follows
    // the parameters loaded at the time of the call.
    const Pagamenti p002 = Pagamenti::fromJson({{"codice", "002"}});
    const Pagamenti p005 = Pagamenti::fromJson({{"codice", "005"}});
    const Pagamenti p009 = Pagamenti::fromJson({{"codice", "009"}});
    const Pagamenti blank = Pagamenti::fromJson({{"codice", ""}});
    EXPECT_EQ(p002.tender(), 0) << "no parameters";

    // Payment 002 is named by registers 2 and 4 and by the suspended one. The lowest register
    // wins, giving 12 rather than 14 or 19. 005 is found at register 6, while 009 and the blank
    // code match nothing and give 0.
    loadParams({{"cassa2Pagamento", "002"},
                {"cassa4Pagamento", "002"},
                {"sospesiPagamento", "002"},
                {"cassa6Pagamento", "005"},
                {"tender2", 12},
                {"tender4", 14},
                {"tender6", 16},
                {"tenderSospesi", 19}});
    EXPECT_EQ(p002.tender(), 12);
    EXPECT_EQ(p005.tender(), 16);
    EXPECT_EQ(p009.tender(), 0);
    EXPECT_EQ(blank.tender(), 0);

    // With both registers cleared, the suspended column alone still names 002, so its tender falls
    // back to 19. openParams has to run after the direct update for the new values to be loaded.
    company.db().execute("UPDATE Params SET cassa2Pagamento = NULL, cassa4Pagamento = NULL");
    ASSERT_TRUE(waitForTask(Params::openParams()));
    EXPECT_EQ(p002.tender(), 19);
}

TEST_F(PagamentiTest, InstalmentsFollowTheirIndexWithTheirDefaults) {
    // Rules go in as 2, 1, 3 and must come out by indice. The null type reads as DF, and the rule
    // of 004 must not appear in the result.
    pagamento("003", "30-60");
    rata("003", 2, "FM", 60);
    rata("003", 1, QVariant(), 30);
    rata("003", 3, "GF", 90, 10);
    rata("004", 1, "DF", 0);

    // " 3 " is trimmed and padded to "003" before the search.
    EXPECT_EQ(rates(waitForTask(PagamentiRate::findRate(" 3 ", company.db()))), "DF/30/- FM/60/- GF/90/10");
    const Pagamenti p = *waitForTask(Pagamenti::findByCodice("003"));
    EXPECT_EQ(rates(waitForTask(p.rate(company.db()))), "DF/30/- FM/60/- GF/90/10");
    EXPECT_EQ(rates(waitForTask(PagamentiRate::findRate("9", company.db()))), "");
}
