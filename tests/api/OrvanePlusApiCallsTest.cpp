/*
 * Exercises the OrvanePlusApi calls against a fake ERP server with a company open on it. It checks
 * what a call sends, how an answer becomes a result record and where failures go: calls such as
 * listVerificheDoc() turn them into an unsuccessful result, while documentoFetch(), getDatabase()
 * and immagine() can throw. Callbacks given to the sending calls apply the answer locally before
 * the call completes. Tests block with QCoro::waitFor(), or with waitForOutcome() where an
 * exception has to be looked at afterwards.
 */
#include "api/OrvanePlusApi.h"
#include "core/AppErrors.h"
#include "core/ErrorReport.h"
#include "core/PrefManager.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/TaskOutcome.h"
#include "support/TestEnvironment.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
class CallsTest : public ::testing::Test {
protected:
    // The one request the server received at the path.
    FakeErpServer::Request only(const QString& path) {
        // A wrong count is recorded without ending the test, and an empty request stands in when
        // there is none, so front() is not called on an empty list and the caller's checks still
        // run.
        const auto requests = server.requestsAt(path);
        EXPECT_EQ(requests.size(), 1u) << path.toStdString();
        return requests.empty() ? FakeErpServer::Request{} : requests.front();
    }
    static QJsonObject bodyOf(const FakeErpServer::Request& request) {
        // A body that is not a JSON object gives an empty object, so checks on its fields fail
        // without a crash.
        return QJsonDocument::fromJson(request.body).object();
    }

    // Has to stay declared before company, which is built on it and therefore destroyed first.
    FakeErpServer server;
    ErpTestCompany company{server};
};

QString item(const FakeErpServer::Request& request, const QString& key) {
    // Gives the value with its percent-encoding undone. A missing key gives an empty text too, so
    // the result alone does not show that the key was sent.
    return request.query.queryItemValue(key, QUrl::FullyDecoded);
}
} // namespace

TEST_F(CallsTest, EachCallSendsItsRequest) {
    struct Case {
        // Blocks until the call has ended, so its request is on record when this returns.
        std::function<void()> call;
        QByteArray method;
        QString path;
        QList<QPair<QString, QString>> query;
    };
    // Used by the analisiPeriodica() case. Its null first argument leaves no item in the query,
    // unlike the null texts of the preorder, and both ends arrive with three decimals: 23:59:59
    // becomes "23:59:59.000".
    const OVDateTime from = OVDateTime::local(2024, 1, 1);
    const OVDateTime to = OVDateTime::local(2024, 1, 31, 23, 59, 59);
    // In the preorder a null QString goes out as a key with an empty value, and a whole double
    // keeps its decimal, so 2.0 arrives as "2.0". articoloMovimenti("ART1", true, false) has to
    // arrive as normali=false and extra=true; mind this when touching its flags. It is a POST
    // although its arguments travel in the query.
    const std::vector<Case> cases = {
        {[] { QCoro::waitFor(OrvanePlusApi::articoloPreOrdine(QString(), "C", "00012", QString(), 2.0)); },
         "GET",
         "/articolo/magazzino/preordine",
         {{"articolo", ""}, {"flagcf", "C"}, {"clifor", "00012"}, {"note", ""}, {"qta", "2.0"}}},
        {[] { QCoro::waitFor(OrvanePlusApi::articoloRettificaSaldi("ART1", "01", 7.5)); },
         "GET",
         "/articolo/magazzino/rettifica",
         {{"articolo", "ART1"}, {"magazzino", "01"}, {"esistenza", "7.5"}}},
        {[] { QCoro::waitFor(OrvanePlusApi::articoloMovimenti("ART1", true, false)); },
         "POST",
         "/articolo/movimenti",
         {{"codice", "ART1"}, {"normali", "false"}, {"extra", "true"}}},
        {[] {
             // disponibilitaContabile travels as tipo C, while disponibilita in the next case
             // travels as E.
             QCoro::waitFor(OrvanePlusApi::articoloTaglieColori(
                 "ART1", "02", "@", ArticoloTaglieColoriTipo::disponibilitaContabile));
         },
         "GET",
         "/articolo/tagliecolori",
         {{"articolo", "ART1"}, {"magazzino", "02"}, {"extra", "@"}, {"tipo", "C"}}},
        {[] {
             QCoro::waitFor(OrvanePlusApi::articoloTaglieColori("ART2", "02", "F",
                                                                ArticoloTaglieColoriTipo::disponibilita));
         },
         "GET",
         "/articolo/tagliecolori",
         {{"articolo", "ART2"}, {"magazzino", "02"}, {"extra", "F"}, {"tipo", "E"}}},
        {[&] { QCoro::waitFor(OrvanePlusApi::analisiPeriodica(QString(), from, to, true)); },
         "GET",
         "/statistiche/analisiperiodica/sedi",
         {{"from", "2024-01-01 00:00:00.000"},
          {"to", "2024-01-31 23:59:59.000"},
          {"normali", "true"},
          {"extra", "true"}}},
        {[] {
             // The entries of the map become query items of their own beside the two fixed ones,
             // in the usual text forms: the number 2024 as "2024" and the flag as "true".
             QCoro::waitFor(
                 OrvanePlusApi::schedaContabile("F", "00077", {{"anno", 2024}, {"soloAperte", true}}));
         },
         "GET",
         "/clientefornitore/schedacontabile",
         {{"flagCF", "F"}, {"clienteFornitore", "00077"}, {"anno", "2024"}, {"soloAperte", "true"}}},
        {[] { QCoro::waitFor(OrvanePlusApi::clienteFornitoreUpdateGeo("C", "00012", 45.5, 9.25)); },
         "POST",
         "/clientefornitore/update_geo",
         {{"flagCF", "C"}, {"codice", "00012"}, {"latitudine", "45.5"}, {"longitudine", "9.25"}}},
        {[] { QCoro::waitFor(OrvanePlusApi::rubricaUpdateGeo("R1", 45.0, -9.5)); },
         "POST",
         "/rubrica/update_geo",
         {{"codice", "R1"}, {"latitudine", "45.0"}, {"longitudine", "-9.5"}}},
        {[] { QCoro::waitFor(OrvanePlusApi::listVerificheDoc()); }, "GET", "/verifichedoc", {}},
        {[] { QCoro::waitFor(OrvanePlusApi::takeVerificaDoc("g-1")); },
         "GET",
         "/verifichedoc/take",
         {{"guid", "g-1"}}},
        {[] {
             // Shares its path with takeVerificaDoc() and differs by method: GET takes the
             // verification, POST confirms it. The 10 ms of the time arrive as .010.
             QCoro::waitFor(
                 OrvanePlusApi::takeVerificaDocConfirm("g-1", OVDateTime::local(2024, 5, 6, 7, 8, 9, 10)));
         },
         "POST",
         "/verifichedoc/take",
         {{"guid", "g-1"}, {"takeAt", "2024-05-06 07:08:09.010"}}},
        {[] { QCoro::waitFor(OrvanePlusApi::deleteVerificaDoc("g-2")); },
         "DELETE",
         "/verifichedoc",
         {{"guid", "g-2"}}},
        {[] { QCoro::waitFor(OrvanePlusApi::listMonitorPOS()); }, "GET", "/orvanepos/list", {}},
        {[] { QCoro::waitFor(OrvanePlusApi::deleteExtra()); }, "GET", "/extra/delete", {}},
        {[] { waitForOutcome(OrvanePlusApi::documentoFetch("D1", true)); },
         "GET",
         "/documento/get",
         {{"seriale", "D1"}, {"isScad", "true"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The cases share one server, so without this the count below would include the requests
        // of earlier ones.
        server.clearRequests();
        // The last case asks for a document the server does not hold. It uses waitForOutcome(),
        // which keeps that failure from leaving the loop; only the request matters here.
        c.call();
        ASSERT_EQ(server.requests().size(), 1u);
        const auto& request = server.requests().front();
        EXPECT_EQ(request.method, c.method);
        // The paths in the table leave out the prefix that recorded requests carry.
        EXPECT_EQ(request.path, QStringLiteral("/mobile") + c.path);
        // Needed beside the values: item() gives an empty text for a missing key as well, so the
        // preorder's articolo and note could be left out unnoticed. It also catches items that
        // nobody asked for.
        EXPECT_EQ(request.query.queryItems().size(), c.query.size());
        for (const auto& [key, value] : c.query)
            EXPECT_EQ(item(request, key), value) << key.toStdString();
    }
}

TEST_F(CallsTest, AnAnswerLabelledJsonIsReadLikeAnyOther) {
    for (const QByteArray contentType :
         {"application/json", "application/json; charset=utf-8", "text/plain", ""}) {
        // The content type is captured by copy, since the handler is kept by the server and runs
        // later.
        server.route("GET", "/mobile/orvanepos/list", [contentType](const FakeErpServer::Request&) {
            return FakeErpServer::Response{
                200, R"({"result":true,"data":[{"postazione":"P1"}]})", contentType, {}};
        });
        const ApiModelListResult result = QCoro::waitFor(OrvanePlusApi::listMonitorPOS());
        EXPECT_TRUE(result.result) << contentType.toStdString() << " " << result.error_msg.toStdString();
        ASSERT_TRUE(result.data);
        EXPECT_EQ(result.data->size(), 1);
    }
}

TEST_F(CallsTest, AnAnswerThatIsNotAFittingJsonObjectGivesTheErrorRecord) {
    struct Case {
        QByteArray body;
        QString text;
    };
    // An empty text means only that some message must be there. The third body is well formed, but
    // its data is an object where this call expects a list.
    const std::vector<Case> cases = {
        {"[1,2]", "Risposta non valida dal server"},
        {"{\"result\":\"si\"}", ""}, // a result that is not a boolean: the decoding's own text
        {"{\"result\":true,\"data\":{\"a\":1}}", ""},
    };
    for (const auto& c : cases) {
        server.route("GET", "/mobile/verifichedoc", [body = c.body](const FakeErpServer::Request&) {
            return FakeErpServer::Response::json(body);
        });
        const ApiModelListResult result = QCoro::waitFor(OrvanePlusApi::listVerificheDoc());
        EXPECT_FALSE(result.result) << c.body.toStdString();
        // A failed decoding hands out no data, not even for the third body, which did contain
        // some.
        EXPECT_FALSE(result.data);
        if (!c.text.isEmpty())
            EXPECT_EQ(result.error_msg, c.text);
        else
            EXPECT_FALSE(result.error_msg.isEmpty());
    }
    server.answerMalformed(QStringLiteral("/verifichedoc"));
    EXPECT_EQ(QCoro::waitFor(OrvanePlusApi::listVerificheDoc()).error_msg,
              QStringLiteral("Risposta non valida dal server"));
}

TEST_F(CallsTest, AnUnsuccessfulAnswerIsAnOrdinaryResultWithTheServersText) {
    // The exchange itself succeeds; the server answers that it has no such verification, and its
    // wording is passed on unchanged.
    const ApiModelResult result = QCoro::waitFor(OrvanePlusApi::takeVerificaDoc("missing"));
    EXPECT_FALSE(result.result);
    EXPECT_EQ(result.error_msg, QStringLiteral("Verifica non disponibile"));
    EXPECT_FALSE(result.data);
}

TEST_F(CallsTest, WithoutAnOpenCompanyCallsFailWithoutARequest) {
    // Leaves the API without a company while the server keeps running, so the empty request list
    // below shows that nothing was sent.
    OrvanePlusApi::finalize();
    const ApiCommandResult result = QCoro::waitFor(OrvanePlusApi::deleteExtra());
    EXPECT_FALSE(result.result);
    EXPECT_EQ(result.error_msg, QStringLiteral("Nessuna azienda aperta"));
    // This call answers with a plain bool, so the missing company shows as false and not as an
    // exception.
    EXPECT_FALSE(QCoro::waitFor(OrvanePlusApi::pingAndCheck()));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CallsTest, DocumentFetchGivesTheHeaderAndItsRowsInOrder) {
    // The server holds header fields and rows in one object. The result splits them into
    // doc->header and doc->rows and keeps the order of the array, A before B.
    server.documents.insert(QStringLiteral("D7"),
                            QJsonObject{{"id", 7},
                                        {"tipoDoc", "DDT"},
                                        {"rows", QJsonArray{QJsonObject{{"idDoc", 7}, {"articolo", "A"}},
                                                            QJsonObject{{"idDoc", 7}, {"articolo", "B"}}}}});
    const ApiDocResult result = QCoro::waitFor(OrvanePlusApi::documentoFetch("D7"));
    EXPECT_TRUE(result.result);
    ASSERT_TRUE(result.doc);
    EXPECT_EQ(result.doc->header.value("tipoDoc").toString(), QStringLiteral("DDT"));
    ASSERT_EQ(result.doc->rows.size(), 2);
    EXPECT_EQ(result.doc->rows[0].value("articolo").toString(), QStringLiteral("A"));
    EXPECT_EQ(result.doc->rows[1].value("articolo").toString(), QStringLiteral("B"));
    // The second argument was left out; its default is still sent.
    EXPECT_EQ(item(only("/documento/get"), "isScad"), QStringLiteral("false"));
}

TEST_F(CallsTest, DocumentFetchFailsWithDocumentoNonTrovato) {
    struct Case {
        const char* what;
        // Puts a server into the state that makes the fetch fail.
        std::function<void(FakeErpServer&)> arrange;
    };
    const std::vector<Case> cases = {
        {"missing document",
         [](FakeErpServer&) {
         }},
        {"data without rows",
         [](FakeErpServer& s) {
             // The document exists but has no rows key, which counts as not found. An empty rows
             // array, in contrast, is accepted as a document without rows.
             s.documents.insert("D1", QJsonObject{{"id", 1}});
         }},
        {"data null",
         [](FakeErpServer& s) {
             s.route("GET", "/mobile/documento/get", [](const FakeErpServer::Request&) {
                 return FakeErpServer::Response::json(QByteArray(R"({"result":true,"data":null})"));
             });
         }},
        {"unreachable server",
         [](FakeErpServer& s) {
             s.setRefusingConnections(true);
         }},
        {"error status",
         [](FakeErpServer& s) {
             s.failWithStatus("/documento/get", 500);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server and company for each case, because a refused connection or a failing path
        // set for one would otherwise still hold for the next.
        FakeErpServer fresh;
        ErpTestCompany freshCompany(fresh);
        c.arrange(fresh);
        const auto outcome = waitForOutcome(OrvanePlusApi::documentoFetch("D1"));
        try {
            outcome.rethrow();
            // Records the failure and lets the remaining cases run; FAIL() would leave the test
            // here.
            ADD_FAILURE() << "no failure";
        } catch (const ApiError& e) {
            EXPECT_EQ(e.text(), QStringLiteral("Documento non trovato"));
        }
    }
}

TEST_F(CallsTest, AnUnsuccessfulDocumentAnswerWithDataStillGivesTheDocument) {
    server.route("GET", "/mobile/documento/get", [](const FakeErpServer::Request&) {
        return FakeErpServer::Response::json(
            QByteArray(R"({"result":false,"error_msg":"Chiuso","data":{"rows":[]}})"));
    });
    const ApiDocResult result = QCoro::waitFor(OrvanePlusApi::documentoFetch("D1"));
    // The data decides whether there is a document, and result is only passed on. A caller
    // therefore has to look at both: doc can be set although the server said no.
    EXPECT_FALSE(result.result);
    EXPECT_EQ(result.error_msg, QStringLiteral("Chiuso"));
    ASSERT_TRUE(result.doc);
    EXPECT_TRUE(result.doc->rows.isEmpty());
}

TEST_F(CallsTest, ArticleSendPostsTheMapWithItsPriceRowsAndHandsTheServersVersionOn) {
    // Stays unset unless the callback runs and is given data, so checking it proves both.
    std::optional<QVariantMap> received;
    // The price rows are a separate argument and are placed in the sent object under _listini.
    const ApiModelResult result = QCoro::waitFor(OrvanePlusApi::articoloSend(
        {{"codice", "ART1"}, {"descrizione", "Vite"}}, QVariantList{QVariantMap{{"listino", "L1"}}},
        [&](const ApiModelResult& r) { received = r.data; }));
    EXPECT_TRUE(result.result);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->value("descrizione").toString(), QStringLiteral("Vite"));
    const auto request = only("/articolo/send");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(bodyOf(request).value("_listini").toArray().size(), 1);
}

TEST_F(CallsTest, ArticleSendWithoutDataInTheAnswerChangesNothing) {
    // Replaces the default answer with a successful one that has no data.
    server.route("POST", "/mobile/articolo/send",
                 [](const FakeErpServer::Request&) { return FakeErpServer::ok(); });
    bool applied = false;
    // With nullopt the _listini key is left out altogether, which is not the same as sending an
    // empty list.
    const ApiModelResult result = QCoro::waitFor(OrvanePlusApi::articoloSend(
        {{"codice", "ART1"}}, std::nullopt, [&](const ApiModelResult&) { applied = true; }));
    // For an article, missing data still counts as success and only the callback is skipped;
    // clienteFornitoreSend() treats the same kind of answer as a failure.
    EXPECT_TRUE(result.result);
    EXPECT_FALSE(applied);
    EXPECT_FALSE(bodyOf(only("/articolo/send")).contains("_listini"));
}

TEST_F(CallsTest, AFailingLocalEffectTurnsTheResultIntoTheErrorRecord) {
    const ApiModelResult result = QCoro::waitFor(
        OrvanePlusApi::articoloSend({{"codice", "ART1"}}, std::nullopt, [](const ApiModelResult&) {
            // The server has already answered when this is thrown, so an unsuccessful result does
            // not mean that nothing was sent.
            throw UserMessage(QStringLiteral("Dati locali non validi"));
        }));
    EXPECT_FALSE(result.result);
    EXPECT_EQ(result.error_msg, QStringLiteral("Dati locali non validi"));
    EXPECT_FALSE(result.data);
}

TEST_F(CallsTest, PartySendNeedsDataInASuccessfulAnswer) {
    // The answer says it succeeded but has no data. This call needs the server's record, so it
    // fails and the callback is skipped.
    server.route("POST", "/mobile/clientefornitore/send",
                 [](const FakeErpServer::Request&) { return FakeErpServer::ok(); });
    bool applied = false;
    const ApiModelResult result = QCoro::waitFor(OrvanePlusApi::clienteFornitoreSend(
        {{"codice", "00012"}}, [&](const ApiModelResult&) { applied = true; }));
    EXPECT_FALSE(result.result);
    EXPECT_EQ(result.error_msg, QStringLiteral("Risposta non valida dal server"));
    EXPECT_FALSE(applied);
}

TEST_F(CallsTest, PreOrderIsStoredOnlyAfterASuccessfulAnswer) {
    int stored = 0;
    // Counts its calls and reads r.data without a check: it relies on being called only when there
    // is data.
    const auto store = [&](const ApiPreOrdineResult& r) {
        ++stored;
        EXPECT_EQ(r.data->value("quantita").toDouble(), 3.0);
    };
    EXPECT_TRUE(
        QCoro::waitFor(OrvanePlusApi::articoloPreOrdine("ART1", "C", "00012", "urgente", 3, store)).result);
    // From here on the server refuses preorders, so the second call must not reach the callback.
    server.route("GET", "/mobile/articolo/magazzino/preordine",
                 [](const FakeErpServer::Request&) { return FakeErpServer::refused("Cliente bloccato"); });
    EXPECT_FALSE(QCoro::waitFor(OrvanePlusApi::articoloPreOrdine("ART1", "C", "00012", "", 3, store)).result);
    // One call from the accepted order, none from the refused one.
    EXPECT_EQ(stored, 1);
}

TEST_F(CallsTest, StockAdjustmentReportsItsFiguresAndZerosWhenRefused) {
    std::vector<bool> seen;
    // Unlike the preorder's callback, this one also runs after a refusal, which is why the list at
    // the end holds true and then false.
    const auto update = [&](const ApiRettificaSaldiMagResult& r) {
        seen.push_back(r.result);
    };
    const auto done = QCoro::waitFor(OrvanePlusApi::articoloRettificaSaldi("ART1", "01", 12, update));
    EXPECT_TRUE(done.result);
    EXPECT_EQ(done.esistenza(), 12.0);
    EXPECT_EQ(done.impegnato(), 0.0);
    // The fake server keeps its stock under article and warehouse joined by a slash.
    EXPECT_EQ(server.esistenze.value("ART1/01"), 12.0);

    server.route("GET", "/mobile/articolo/magazzino/rettifica", [](const FakeErpServer::Request&) {
        return FakeErpServer::Response::json(
            QByteArray(R"({"result":false,"error_msg":"No","data":{"esistenza":5}})"));
    });
    const auto refused = QCoro::waitFor(OrvanePlusApi::articoloRettificaSaldi("ART1", "01", 5, update));
    EXPECT_FALSE(refused.result);
    // esistenza() is in this list on purpose: the refused answer gives it as 5, yet it must read
    // 0, so that a figure from a refusal is not taken for real stock.
    for (double figure : {refused.impegnato(), refused.ordinato(), refused.disponibilitaFisc(),
                          refused.disponibilita(), refused.esistenzaFisc(), refused.esistenza()})
        EXPECT_EQ(figure, 0.0);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(CallsTest, LabelPrintSendsTheRowsOnceWithoutRetry) {
    const auto result = QCoro::waitFor(OrvanePlusApi::articoloPrintLabels({{"ART1", 2}, {QString(), 1}}));
    EXPECT_TRUE(result.result);
    const QJsonObject body = bodyOf(only("/articolo/labels/print"));
    // toInt(-1) gives -1 for a missing key, so the 0 proves that the id is sent even when the test
    // has chosen no report.
    EXPECT_EQ(body.value("report-id").toInt(-1), 0);
    const QJsonArray items = body.value("items").toArray();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toObject().value("articolo").toString(), QStringLiteral("ART1"));
    EXPECT_EQ(items[0].toObject().value("count").toDouble(), 2.0);
    // A null article code goes out as an explicit JSON null; a missing key would not satisfy
    // isNull().
    EXPECT_TRUE(items[1].toObject().value("articolo").isNull());

    ASSERT_TRUE(PrefManager::changeArticoliPrintLabelsReportId(7));
    // only() expects a single request at the path, so the first print has to be dropped before the
    // second.
    server.clearRequests();
    QCoro::waitFor(OrvanePlusApi::articoloPrintLabels({{"ART1", 1}}));
    EXPECT_EQ(bodyOf(only("/articolo/labels/print")).value("report-id").toInt(), 7);
}

TEST_F(CallsTest, ImageUploadSendsTheBase64TextAndReadsTheImage) {
    const auto first = QCoro::waitFor(OrvanePlusApi::sendImageArticolo("ART1", "aGVsbG8="));
    EXPECT_TRUE(first.result);
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(first.rv, QStringLiteral("rv1"));
    EXPECT_TRUE(first.isMain);
    const auto request = only("/articolo/sendimage");
    // The body is the text exactly as passed in, not decoded on the way; encoded=true goes along
    // in the query.
    EXPECT_EQ(request.body, "aGVsbG8=");
    EXPECT_EQ(item(request, "codice"), QStringLiteral("ART1"));
    EXPECT_EQ(item(request, "encoded"), QStringLiteral("true"));

    // This answer gives only an id, so isMain falls back to false and rv to a null string.
    server.route("POST", "/mobile/articolo/sendimage", [](const FakeErpServer::Request&) {
        return FakeErpServer::ok(QJsonObject{{"id", 9}});
    });
    const auto second = QCoro::waitFor(OrvanePlusApi::sendImageArticolo("ART1", "aGVsbG8="));
    EXPECT_TRUE(second.result);
    EXPECT_FALSE(second.isMain);
    EXPECT_TRUE(second.rv.isNull());
}

TEST_F(CallsTest, AFailedImageUploadIsReportedAsAnError) {
    std::vector<QString> reported;
    ErrorReport::install({{}, [&](const QString& text, const QVariantMap&) {
                              reported.push_back(text);
                          }});
    server.failWithStatus("/articolo/sendimage", 500);
    const auto result = QCoro::waitFor(OrvanePlusApi::sendImageArticolo("ART1", "aGVsbG8="));
    // Removed before the test ends, because the handler refers to the local vector.
    ErrorReport::uninstall();
    EXPECT_FALSE(result.result);
    // The failing status was set without a body, so the message is the general one.
    EXPECT_EQ(result.error_msg, QStringLiteral("Risposta non valida dal server"));
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(CallsTest, VerificationSendGivesTheServersSendingTime) {
    const auto result =
        QCoro::waitFor(OrvanePlusApi::confirmVerificaDoc({{"guid", "g-1"}, {"detail", QVariantList{}}}));
    EXPECT_TRUE(result.result);
    ASSERT_TRUE(result.sentAt);
    // The server sets this time itself, so the test cannot know it exactly and compares the year.
    EXPECT_EQ(result.sentAt->year(), QDate::currentDate().year());
    EXPECT_TRUE(server.verificheConfirmed.contains("g-1"));
}

TEST_F(CallsTest, DatabaseDownloadNeedsASuccessfulPing) {
    // The length counts the bytes: two escapes and the five characters of "-gzip" make 7. The
    // second escape ends at the hyphen, which is not a hexadecimal digit.
    server.database = QByteArray("\x1f\x8b-gzip", 7);
    const QString fileName = QDir(testRoot()).filePath("download");
    const auto downloaded = waitForOutcome(OrvanePlusApi::getDatabase(169, true, fileName));
    // Checks first that the outcome holds a value at all, then that the value is true.
    ASSERT_TRUE(downloaded.value && *downloaded.value);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), server.database);
    const auto request = only("/db/get");
    EXPECT_EQ(item(request, "syncVersion"), QStringLiteral("169"));
    EXPECT_EQ(item(request, "backgroundSync"), QStringLiteral("true"));

    // Drops the first download's request, which would otherwise spoil the final check.
    server.clearRequests();
    // The server still answers the ping, but unsuccessfully; that alone must stop the download.
    server.pingResult = false;
    const auto refused = waitForOutcome(OrvanePlusApi::getDatabase(169, false, fileName));
    try {
        refused.rethrow();
        ADD_FAILURE() << "no failure";
    } catch (const UserMessage& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Impossibile connettersi al server"));
    }
    // Only the download path is checked, since the ping before it may well have reached the
    // server.
    EXPECT_TRUE(server.requestsAt("/db/get").empty());
}

TEST_F(CallsTest, ImageDownloadGivesTheBytesAndPassesFailuresOn) {
    // Two escapes and the four letters after them make the 6 bytes; j is not a hexadecimal digit,
    // so the second escape ends before it.
    server.images.insert("42", QByteArray("\xff\xd8jpeg", 6));
    EXPECT_EQ(QCoro::waitFor(OrvanePlusApi::immagine("42", true)), server.images.value("42"));
    // The image id is part of the path, while the size flag travels in the query.
    EXPECT_EQ(item(only("/image/42"), "small"), QStringLiteral("true"));
    // The server has no image 43. The failure is kept as an error in the outcome, so a caller
    // cannot mistake empty bytes for a picture.
    const auto missing = waitForOutcome(OrvanePlusApi::immagine("43"));
    EXPECT_TRUE(missing.error);
}
