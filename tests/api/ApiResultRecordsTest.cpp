/*
 * Feeds literal JSON answers to the `fromData` readers of the API records and checks the fields
 * that come out. A `result` or `data` of the wrong kind throws JsonTypeError, while a refused
 * answer leaves the payload fields empty. `answer` turns the text into the QVariantMap the readers
 * take.
 */
#include "api/ApiModelListResult.h"
#include "api/ApiModelResult.h"
#include "api/ApiSendImageResult.h"
#include "api/ApiSendVerificaDocResult.h"
#include "core/JsonTypeError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// Text that is not a JSON object, broken JSON included, gives an empty map and no error.
QVariantMap answer(const char* json) {
    return QJsonDocument::fromJson(json).object().toVariantMap();
}
} // namespace

TEST(ApiResultRecords, BaseFieldsOfAnAnswer) {
    const ApiCommandResult ok = ApiCommandResult::fromData(answer(R"({"result":true})"));
    EXPECT_TRUE(ok.result);
    EXPECT_TRUE(ok.error_msg.isNull());
    // A number is accepted as error text and becomes "42"; the flag gets no such conversion.
    const ApiCommandResult numbered =
        ApiCommandResult::fromData(answer(R"({"result":false,"error_msg":42})"));
    EXPECT_EQ(numbered.error_msg, QStringLiteral("42"));
    EXPECT_FALSE(ApiCommandResult::fromData(answer(R"({})")).result);
}

TEST(ApiResultRecords, ValuesOfTheWrongKindFailTheRecord) {
    EXPECT_THROW(ApiCommandResult::fromData(answer(R"({"result":"true"})")), JsonTypeError);
    EXPECT_THROW(ApiCommandResult::fromData(answer(R"({"result":1})")), JsonTypeError);
    EXPECT_THROW(ApiModelResult::fromData(answer(R"({"result":true,"data":[1]})")), JsonTypeError);
    EXPECT_THROW(ApiModelListResult::fromData(answer(R"({"result":true,"data":{"a":1}})")), JsonTypeError);
    // A successful image answer must bring its `data`: the missing key alone throws.
    EXPECT_THROW(ApiSendImageResult::fromData(answer(R"({"result":true})")), JsonTypeError);
    EXPECT_THROW(ApiSendImageResult::fromData(answer(R"({"result":true,"data":{"isMain":"no"}})")),
                 JsonTypeError);
}

TEST(ApiResultRecords, DataIsReadOnlyFromASuccessfulAnswer) {
    // The same list under `data` throws in a successful answer, so getting a record here shows
    // that it was not looked at.
    const auto refused = ApiModelResult::fromData(answer(R"({"result":false,"error_msg":"No","data":[1]})"));
    EXPECT_FALSE(refused.data);
    const auto listed = ApiModelListResult::fromData(answer(R"({"result":true,"data":null})"));
    EXPECT_TRUE(listed.result);
    EXPECT_FALSE(listed.data);
    const auto image = ApiSendImageResult::fromData(answer(R"({"result":false,"error_msg":"No"})"));
    EXPECT_FALSE(image.isMain);
    EXPECT_FALSE(image.id);
}

TEST(ApiResultRecords, SendingTimeOfAVerification) {
    const auto sent =
        ApiSendVerificaDocResult::fromData(answer(R"({"result":true,"sentAt":"2024-06-01T10:20:30"})"));
    ASSERT_TRUE(sent.sentAt);
    // The text names no zone, so it is read as local time and the hour stays 10.
    EXPECT_EQ(sent.sentAt->hour(), 10);
    EXPECT_FALSE(sent.sentAt->isUtc());
    // Unlike the flags, a time of the wrong kind gives no value instead of throwing.
    EXPECT_FALSE(ApiSendVerificaDocResult::fromData(answer(R"({"result":true,"sentAt":123})")).sentAt);
    EXPECT_FALSE(
        ApiSendVerificaDocResult::fromData(answer(R"({"result":false,"sentAt":"2024-06-01T10:20:30"})"))
            .sentAt);
}
