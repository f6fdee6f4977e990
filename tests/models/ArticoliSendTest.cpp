/*
 * Drives an article through send and checks what leaves for the server, what comes back into the
 * object and what ends up in the local tables. SetUp stores the VAT, brand, category and supplier
 * rows that codes in an answer are resolved against. A test either scripts the reply of the send
 * route or leaves the fake server to its default one, then awaits send and compares the recorded
 * request, the article and the company rows.
 */
#include "ArticoliFixture.h"
#include "models/Articoli.h"
#include "models/ListiniPrezzi.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/WaitForTask.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
class ArticoliSendTest : public ArticoliFixture {
protected:
    void SetUp() override {
        addIva("22", 22);
        addIva("10", 10);
        company.insert("Marche", {{"codice", "M1"}, {"descrizione", "Marca uno"}});
        // CAT1 belongs to goods group G1, so an article that carries G1 ends up in this category
        // without the test setting it.
        company.insert("Categorie", {{"codice", "CAT1"}, {"descrizione", "Frutta"}, {"gruppoMerc", "G1"}});
        addParty("F00007", {{"ragSociale", "Fornitore sette"}});
        // Articoli::createNew needs loaded parameters, and the default VAT code must be one of
        // those added above.
        loadParamsWithRights({}, {{"articoliIVADef", "22"}});
    }

    QJsonObject sentBody() {
        // Requests are looked up without the "/mobile" prefix that the routes carry.
        const auto requests = server.requestsAt("/articolo/send");
        EXPECT_EQ(requests.size(), 1u);
        // The size check above does not end the function, because an ASSERT cannot be used where a
        // value is returned. Hence the guard: front() on an empty list would be undefined.
        return requests.empty() ? QJsonObject() : QJsonDocument::fromJson(requests.front().body).object();
    }

    // Must stay above erp, which is built on a reference to it: members are created in this order
    // and destroyed in reverse.
    FakeErpServer server;
    ErpTestCompany erp{server};
};
} // namespace

TEST_F(ArticoliSendTest, AcceptedArticleIsTakenOverAndStored) {
    // The server gives the new article its code and a brand of its own.
    server.route("POST", "/mobile/articolo/send", [](const FakeErpServer::Request& request) {
        QJsonObject article = QJsonDocument::fromJson(request.body).object();
        article.remove("_listini");
        article.insert("codice", "00050");
        article.insert("marca", "M1");
        article.insert("imagesCount", 0);
        return FakeErpServer::ok(article);
    });
    Articoli nuovo = waitForTask(Articoli::createNew("800"));
    nuovo.descrizione = "Pere";
    nuovo.gruppoMerc = "G1";
    nuovo.fornitore = "00007";
    ListiniPrezzi prezzo;
    prezzo.listino = "L1";
    prezzo.prezzo = 3;

    const ApiModelResult result = waitForTask(nuovo.send(QList<ListiniPrezzi>{prezzo}));

    ASSERT_TRUE(result.result) << result.error_msg.toStdString();
    const QJsonObject body = sentBody();
    EXPECT_EQ(body.value("descrizione").toString(), "Pere");
    EXPECT_EQ(body.value("enabled").toBool(), true);
    EXPECT_EQ(body.value("_listini").toArray().at(0).toObject().value("prezzo").toDouble(), 3);
    EXPECT_EQ(nuovo.codice, "00050");
    // The article was sent without a brand, so this text can come only from the answer's "M1"
    // looked up in Marche.
    EXPECT_EQ(nuovo.marcaDescrizione, "Marca uno");
    EXPECT_EQ(nuovo.fornitoreDescrizione, "Fornitore sette");
    // Follows from gruppoMerc "G1"; the matching link row is counted at the end.
    EXPECT_EQ(nuovo.categoria, "CAT1");
    const auto rows = company.rows("Articoli");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("codice").toString(), "00050");
    EXPECT_EQ(rows[0].value("barcodeDef").toString(), "800");
    EXPECT_EQ(company.count("CategorieLink"), 1);
}

TEST_F(ArticoliSendTest, StoredArticleIsUpdatedFromTheAnswer) {
    addArticolo("00001", {{"descrizione", "Vecchia"}});
    Articoli articolo = *waitForTask(Articoli::findByCodice("1"));
    articolo.descrizione = "Nuova";

    ASSERT_TRUE(waitForTask(articolo.send()).result);

    // Without a price list the key is left out of the body altogether, not sent as an empty array.
    EXPECT_FALSE(sentBody().contains("_listini"));
    const auto rows = company.rows("Articoli");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("descrizione").toString(), "Nuova");
}

TEST_F(ArticoliSendTest, RefusalOrAFailedTakeOverStoresNothing) {
    Articoli articolo("00001");
    articolo.codiceIVA = "22";
    server.route("POST", "/mobile/articolo/send",
                 [](const FakeErpServer::Request&) { return FakeErpServer::refused("Articolo bloccato"); });
    const ApiModelResult refused = waitForTask(articolo.send());
    EXPECT_FALSE(refused.result);
    EXPECT_EQ(refused.error_msg, "Articolo bloccato");

    server.route("POST", "/mobile/articolo/send", [](const FakeErpServer::Request&) {
        // The server says yes, but "enabled" is a text where a boolean is expected, so reading the
        // article fails and send must report that as an error.
        return FakeErpServer::ok(QJsonObject{{"codice", "00001"}, {"enabled", "si"}});
    });
    const ApiModelResult broken = waitForTask(articolo.send());
    EXPECT_FALSE(broken.result);
    EXPECT_FALSE(broken.error_msg.isEmpty());
    // One count after both attempts covers the refusal and the unreadable answer.
    EXPECT_EQ(company.count("Articoli"), 0);
}
