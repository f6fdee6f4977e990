/*
 * Builds answers of the cloud service in memory and checks the typed results read from them, with
 * no network involved. The results share `success`, `message` and `error`, while each type reads
 * `data` in its own way: a number of updates, a tunnel version, a login token or a company's
 * registry record. A value of the wrong kind does not throw but leaves its field false or empty,
 * so a caller asks the result and needs no parse error handling. The registry record is also
 * tested on its own, without the surrounding answer.
 */
#include "api/CloudApiLoginResult.h"
#include "api/CloudApiSearchByPartitaIVAResult.h"
#include "api/CloudApiTunnelResult.h"
#include "api/CloudApiUpdatesResult.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
// The answer is a successful one, so that the kind of `data` alone decides the outcome.
QJsonObject answerWith(const QJsonValue& data) {
    return QJsonObject{{"success", true}, {"data", data}};
}
} // namespace

TEST(CloudApiResult, ReadsFlagsAndTextsAndToleratesWrongKinds) {
    const auto full =
        CloudApiTunnelResult::fromJson(QJsonObject{{"success", true}, {"message", "ok"}, {"error", "e1"}});
    EXPECT_TRUE(full.success);
    EXPECT_EQ(full.message, QString("ok"));
    EXPECT_EQ(full.error, QString("e1"));
    EXPECT_FALSE(full.data.has_value()) << "no \"data\" key, no data";

    // Nothing is converted: the text "true" is not a flag and the number 3 is not a text.
    const auto odd = CloudApiTunnelResult::fromJson(QJsonObject{{"success", "true"}, {"message", 3}});
    EXPECT_FALSE(odd.success);
    EXPECT_FALSE(odd.message.has_value());
    EXPECT_FALSE(odd.error.has_value());
}

TEST(CloudApiResult, FailureCarriesItsTextAndTheInvalidResponseCode) {
    // For a call that ended without a usable answer: the text is the caller's, the code is fixed.
    // The code is compared in exactly this spelling.
    const auto failed = CloudApiUpdatesResult::fromFailure("Impossibile contattare il server");
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(failed.message, QString("Impossibile contattare il server"));
    EXPECT_EQ(failed.error, QString("invalid_reponse"));
    EXPECT_FALSE(failed.haveUpdates());
}

TEST(CloudApiResult, UpdatesExistOnlyForAnIntegerOfAtLeastOne) {
    struct Case {
        QJsonValue data;
        bool haveUpdates;
    };
    // The value must be a whole JSON number: "1" is a text and 1.5 has a fraction, so neither
    // counts, and -2 is whole but below one.
    const Case cases[] = {{0, false},
                          {QJsonValue::Undefined, false},
                          {"1", false},
                          {1.5, false},
                          {QJsonValue::Null, false},
                          {1, true},
                          {3, true},
                          {-2, false}};
    for (const auto& c : cases) {
        QJsonObject answer{{"success", true}};
        // Undefined marks the case without a "data" key; Null is a different case, where the key
        // is there but holds nothing.
        if (!c.data.isUndefined())
            answer.insert("data", c.data);
        EXPECT_EQ(CloudApiUpdatesResult::fromJson(answer).haveUpdates(), c.haveUpdates)
            << QJsonDocument(answer).toJson().toStdString();
    }
}

TEST(CloudApiResult, UpdatesAnswerMayCarryTheArchiveChecksum) {
    QJsonObject answer = answerWith(1);
    EXPECT_FALSE(CloudApiUpdatesResult::fromJson(answer).archiveSha256.has_value());
    // The checksum is trimmed and put in lower case, so a comparison with it needs a lower case
    // digest.
    answer.insert("sha256", " ABCDEF01 ");
    EXPECT_EQ(CloudApiUpdatesResult::fromJson(answer).archiveSha256, QString("abcdef01"));
}

TEST(CloudApiResult, TunnelTwoOnlyForAVersionAboveOne) {
    struct Case {
        QJsonValue data;
        bool useTunnel2;
    };
    // The version is looked up only inside an object. A bare 2 or a list holding 2 does not select
    // the second tunnel, and neither does an object without the key.
    const Case cases[] = {{QJsonObject{{"version", 2}}, true},
                          {QJsonObject{{"version", 1}}, false},
                          {QJsonObject{}, false},
                          {QJsonArray{2}, false},
                          {2, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CloudApiTunnelResult::fromJson(answerWith(c.data)).useTunnel2(), c.useTunnel2);
    EXPECT_FALSE(CloudApiTunnelResult::fromJson(QJsonObject{{"success", true}}).useTunnel2());
}

TEST(CloudApiResult, LoginDataKeepsTokenAndDuration) {
    const auto result = CloudApiLoginResult::fromJson(answerWith(QJsonObject{
        {"userId", "u"}, {"token", "t-1"}, {"refreshToken", "r"}, {"expireAt", "2030-01-01T00:00:00Z"}}));
    ASSERT_TRUE(result.data.has_value());
    EXPECT_EQ(result.data->token, QString("t-1"));
    EXPECT_EQ(result.data->durationMs, 0) << "a missing duration is 0";
    // An object is enough for `data` to exist: this one has a duration but no token.
    EXPECT_EQ(CloudApiLoginResult::fromJson(answerWith(QJsonObject{{"duration", 60000}})).data->durationMs,
              60000);
    // A token sent as bare text is not taken; there is no login data then.
    EXPECT_FALSE(CloudApiLoginResult::fromJson(answerWith("t-1")).data.has_value());
}

TEST(CloudApiSearchByPartitaIVAResultData, SplitsTheNameIntoTwoLines) {
    const QString thirty(30, QChar('a'));
    // 130 characters in three runs, so that the cuts show: the 40 a's fill the first line, the 80
    // b's the second, and the 10 c's are dropped.
    const QString longName = QString(40, QChar('a')) + QString(80, QChar('b')) + QString(10, QChar('c'));
    const auto shortRecord = CloudApiSearchByPartitaIVAResultData::fromJson({{"denominazione", thirty}});
    // 30 characters fit the first line, and the second becomes an empty text.
    EXPECT_EQ(shortRecord.ragSociale, thirty);
    EXPECT_EQ(shortRecord.ragSociale2, "");
    const auto longRecord = CloudApiSearchByPartitaIVAResultData::fromJson({{"denominazione", longName}});
    EXPECT_EQ(longRecord.ragSociale, QString(40, QChar('a')));
    EXPECT_EQ(longRecord.ragSociale2, QString(80, QChar('b')));
}

TEST(CloudApiSearchByPartitaIVAResultData, ClassifiesTheSdiValue) {
    struct Case {
        QString sdi;
        QString tipo;
        QString codice;
        QString pec;
    };
    // Seven letters or digits in either case are a code (C) and a mail address is a PEC (P). All
    // else is N and is copied to neither field: "M5UXCR12" has eight characters, and "M5UX-R1" has
    // seven but one is a hyphen.
    const Case cases[] = {{"M5UXCR1", "C", "M5UXCR1", ""},
                          {"m5uxcr1", "C", "m5uxcr1", ""},
                          {"amministrazione@pec.acme.it", "P", "", "amministrazione@pec.acme.it"},
                          {"", "N", "", ""},
                          {"M5UXCR12", "N", "", ""},
                          {"M5UX-R1", "N", "", ""}};
    for (const auto& c : cases) {
        const auto record = CloudApiSearchByPartitaIVAResultData::fromJson({{"sdi", c.sdi}});
        EXPECT_EQ(record.fe_Tipo, c.tipo) << c.sdi.toStdString();
        EXPECT_EQ(record.fe_CodiceSDI, c.codice) << c.sdi.toStdString();
        EXPECT_EQ(record.fe_PEC, c.pec) << c.sdi.toStdString();
    }
}

TEST(CloudApiSearchByPartitaIVAResultData, ReadsTheRegistryFields) {
    const auto record = CloudApiSearchByPartitaIVAResultData::fromJson({{"statoattivita", "CESSATA"},
                                                                        {"denominazione", "ACME SRL"},
                                                                        {"indirizzo", "VIA ROMA 1"},
                                                                        {"cap", "20100"},
                                                                        {"comune", "MILANO"},
                                                                        {"provincia", "MI"},
                                                                        {"piva", "01234567890"},
                                                                        {"cf", "01234567890"}});
    // The comparison is exact: "cessata" in lower case, at the end of this test, does not count as
    // closed.
    EXPECT_TRUE(record.cessata);
    EXPECT_FALSE(record.errore.has_value());
    EXPECT_EQ(record.indirizzo, "VIA ROMA 1");
    EXPECT_EQ(record.cap, "20100");
    EXPECT_EQ(record.comune, "MILANO");
    EXPECT_EQ(record.provincia, "MI");
    EXPECT_EQ(record.partitaIVA, "01234567890");
    EXPECT_EQ(record.codiceFisc, "01234567890");
    EXPECT_FALSE(CloudApiSearchByPartitaIVAResultData::fromJson({{"statoattivita", "cessata"}}).cessata);
}

TEST(CloudApiSearchByPartitaIVAResultData, AnInvalidNumberGivesOnlyTheErrorText) {
    // `invalid` takes precedence: the other values are well formed and would fill their fields on
    // their own, yet none of them is read.
    const auto record = CloudApiSearchByPartitaIVAResultData::fromJson(
        {{"invalid", true}, {"statoattivita", "CESSATA"}, {"denominazione", "ACME SRL"}, {"sdi", "M5UXCR1"}});
    EXPECT_EQ(record.errore, QString("Partita IVA non valida"));
    EXPECT_FALSE(record.cessata);
    EXPECT_EQ(record.ragSociale, "");
    EXPECT_EQ(record.fe_CodiceSDI, "");
}

TEST(CloudApiSearchByPartitaIVAResult, DataOnlyFromAMap) {
    // One field is enough for a record; an answer whose `data` is a text stays successful but has
    // none.
    EXPECT_TRUE(
        CloudApiSearchByPartitaIVAResult::fromJson(answerWith(QJsonObject{{"piva", "1"}})).data.has_value());
    EXPECT_FALSE(CloudApiSearchByPartitaIVAResult::fromJson(answerWith("x")).data.has_value());
}
