/*
 * Checks how one ledger line is built from the server's JSON map, without a server or database.
 * Parameterized cases map each record code to its kind and to whether it counts as an opening
 * balance. The remaining tests feed whole maps to SchedaContabile::fromJson: a full one, one with
 * gaps, and ones holding values of the wrong kind. Gaps turn into defaults, while a wrong kind
 * throws.
 */
#include "models/SchedaContabile.h"

#include "core/JsonTypeError.h"

#include <gtest/gtest.h>

namespace {
struct KindCase {
    QVariant code; // invalid: the key is missing
    SchedaContabileRecordType::Value kind;
    bool saldoIniziale;
};

class RecordTypeTest : public ::testing::TestWithParam<KindCase> {};
} // namespace

TEST_P(RecordTypeTest, ReadsTheKindFromTheCode) {
    QVariantMap map;
    if (GetParam().code.isValid())
        map.insert("recordType", GetParam().code);

    const SchedaContabileRecordType kind = SchedaContabileRecordType::fromJson(map);

    EXPECT_EQ(kind.value(), GetParam().kind);
    EXPECT_EQ(kind.isSaldoIniziale(), GetParam().saldoIniziale);
}

// Codes match by exact case: "IN" is an opening balance, but "in" falls back to normale just like
// the unknown "XX" and a missing key. The two grouped kinds each have an opening-balance twin, IS
// for GS and IM for GM, and isSaldoIniziale is true for both twins.
INSTANTIATE_TEST_SUITE_P(
    Codes, RecordTypeTest,
    ::testing::Values(KindCase{QVariant(), SchedaContabileRecordType::normale, false},
                      KindCase{"XX", SchedaContabileRecordType::normale, false},
                      KindCase{"in", SchedaContabileRecordType::normale, false},
                      KindCase{"IN", SchedaContabileRecordType::saldoIniziale, true},
                      KindCase{"GS", SchedaContabileRecordType::scontriniRaggruppati, false},
                      KindCase{"GM", SchedaContabileRecordType::venditeMonopolioRaggruppate, false},
                      KindCase{"IS", SchedaContabileRecordType::saldoInizialeScontriniRaggruppati, true},
                      KindCase{"IM", SchedaContabileRecordType::saldoInizialeVenditeMonopolioRaggruppate,
                               true}));

TEST(SchedaContabileRecordType, TextFormNamesTheValue) {
    EXPECT_EQ(
        SchedaContabileRecordType(SchedaContabileRecordType::saldoInizialeScontriniRaggruppati).toString(),
        "SchedaContabileRecordType.saldoInizialeScontriniRaggruppati");
    EXPECT_EQ(SchedaContabileRecordType().toString(), "SchedaContabileRecordType.normale");
}

TEST(SchedaContabile, ReadsEveryKeptField) {
    // The two dates use different separators, a T and a space, and both must parse. Whole numbers
    // are accepted for the floating-point fields, as with 42 and 0. Keys without a field of their
    // own, such as note, are passed over without an error.
    const SchedaContabile line = SchedaContabile::fromJson({
        {"serialeDoc", "DOC0000042"},
        {"dataReg", "2024-05-06T00:00:00"},
        {"dataDoc", "2024-05-03 00:00:00"},
        {"causale", "FT"},
        {"causaleDesc", "Fattura"},
        {"serieDoc", "A"},
        {"numeroDoc", 42},
        {"pagamentoDesc", "RiBa 30 gg"},
        {"dare", 122.5},
        {"avere", 0},
        {"tipologia", "R"},
        {"flagExtra", true},
        {"recordType", "GS"},
        {"numeroReg", 7},
        {"note", "not kept"},
    });

    EXPECT_EQ(line.serialeDoc, "DOC0000042");
    EXPECT_EQ(line.dataReg, OVDateTime::local(2024, 5, 6));
    EXPECT_EQ(line.dataDoc, OVDateTime::local(2024, 5, 3));
    EXPECT_EQ(line.causale, "FT");
    EXPECT_EQ(line.causaleDesc, "Fattura");
    EXPECT_EQ(line.serieDoc, "A");
    EXPECT_EQ(line.numeroDoc, 42.0);
    EXPECT_EQ(line.pagamentoDesc, "RiBa 30 gg");
    EXPECT_EQ(line.dare, 122.5);
    EXPECT_EQ(line.avere, 0.0);
    EXPECT_EQ(line.tipologia, "R");
    EXPECT_TRUE(line.flagExtra);
    EXPECT_EQ(line.recordType, SchedaContabileRecordType::scontriniRaggruppati);
}

TEST(SchedaContabile, MissingValuesTakeTheirDefaults) {
    const SchedaContabile line =
        SchedaContabile::fromJson({{"tipologia", ""}, {"dataReg", "1899-12-30T00:00:00"}});

    // Absent texts do not all end alike: serialeDoc and pagamentoDesc stay null, while causale
    // becomes an empty string. An empty tipologia is replaced by "N". A missing numeroDoc stays
    // unset, whereas a missing dare counts as 0.
    EXPECT_TRUE(line.serialeDoc.isNull());
    EXPECT_FALSE(line.dataReg.has_value()); // the server's "no date"
    EXPECT_FALSE(line.dataDoc.has_value());
    EXPECT_EQ(line.causale, "");
    EXPECT_FALSE(line.numeroDoc.has_value());
    EXPECT_TRUE(line.pagamentoDesc.isNull());
    EXPECT_EQ(line.dare, 0.0);
    EXPECT_EQ(line.tipologia, "N");
    EXPECT_FALSE(line.flagExtra);
    EXPECT_EQ(line.recordType, SchedaContabileRecordType::normale);
}

TEST(SchedaContabile, ValueOfTheWrongKindFailsTheLine) {
    EXPECT_THROW(SchedaContabile::fromJson({{"causale", QVariantList{"FT"}}}), JsonTypeError);
    // A number does not pass for a boolean here, not even -1. For recordType, an unknown string is
    // tolerated but a value that is no string throws.
    EXPECT_THROW(SchedaContabile::fromJson({{"flagExtra", -1}}), JsonTypeError);
    EXPECT_THROW(SchedaContabile::fromJson({{"recordType", QVariantMap{}}}), JsonTypeError);
}
