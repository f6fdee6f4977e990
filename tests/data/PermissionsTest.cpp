/*
 * Pins down how Permissions::parse turns the JSON text of the rights into typed fields. Text
 * without an object grants nothing, malformed text throws std::invalid_argument, and a value of
 * the wrong kind throws JsonTypeError. Some rights also depend on a second one, which can cancel
 * them or is needed for them to count.
 */
#include "data/Permissions.h"
#include "core/JsonTypeError.h"

#include <gtest/gtest.h>
#include <stdexcept>

// Null and empty strings are accepted like valid JSON that is not an object: each right keeps its
// false, 0 or empty default and nothing is thrown.
TEST(Permissions, TextsWithoutAnObjectGiveNoRight) {
    for (const QString& text :
         {QString(), QString(""), QString("[]"), QString("true"), QString("null"), QString("{}")}) {
        SCOPED_TRACE(text.toStdString());
        const Permissions p = Permissions::parse(text);
        EXPECT_FALSE(p.articoli);
        EXPECT_FALSE(p.articoli_preordini);
        EXPECT_FALSE(p.forceextra);
        EXPECT_EQ(p.articoli_showsaldi, 0);
        EXPECT_EQ(p.articoli_listinorif, "");
        EXPECT_EQ(p.documenti_marginemin, 0);
    }
}

TEST(Permissions, ReadsEachKindOfRight) {
    const Permissions p = Permissions::parse(R"({"articoli": true, "rubrica": false, "articoli_showsaldi": 2,
        "clienti": "3", "fornitori": 1, "documenti_marginemin": 12.5, "articoli_listinorif": "L01",
        "verifiche_doc": true, "verifiche_doc_check_articolo_in_verifica": true, "monitorPOS": true})");
    EXPECT_TRUE(p.articoli);
    EXPECT_FALSE(p.rubrica);
    EXPECT_EQ(p.articoli_showsaldi, 2);
    // A number written as text is accepted here: "3" gives 3, just as the plain 1 does for
    // fornitori.
    EXPECT_EQ(p.clienti, 3);
    EXPECT_EQ(p.fornitori, 1);
    EXPECT_DOUBLE_EQ(p.documenti_marginemin, 12.5);
    EXPECT_EQ(p.articoli_listinorif, "L01");
    EXPECT_TRUE(p.monitorPOS);
    EXPECT_TRUE(p.verificheDocCheckArticoloInVerifica());
}

// Adjustments are on by themselves but cancelled when stock balances are hidden. The other two
// need their master switched on: upz_force without upz reads as false even when the text says
// true.
TEST(Permissions, DependentRightsFollowTheirMasters) {
    const struct {
        const char* json;
        bool rettifiche;
        bool upzForce;
        bool checkInVerifica;
    } cases[] = {
        {R"({"articoli_rettifiche": true})", true, false, false},
        {R"({"articoli_rettifiche": true, "articoli_hide_saldimag": true})", false, false, false},
        {R"({"upz_force": true})", false, false, false},
        {R"({"upz": true, "upz_force": true})", false, true, false},
        // A wrongly typed dependent right is not even looked at while its master is off.
        {R"({"upz": false, "upz_force": 1})", false, false, false},
        {R"({"verifiche_doc_check_articolo_in_verifica": true})", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const Permissions p = Permissions::parse(c.json);
        EXPECT_EQ(p.articoli_rettifiche, c.rettifiche);
        EXPECT_EQ(p.upz_force, c.upzForce);
        EXPECT_EQ(p.verificheDocCheckArticoloInVerifica(), c.checkInVerifica);
    }
}

TEST(Permissions, MalformedTextsAndWrongKindsFail) {
    // Several of these begin with something valid, such as "{} {}" or an object followed by "]".
    // The parser must therefore read to the end of the text and not stop after the first value.
    for (const char* text : {"{\"articoli\": tru", "{} {}", "1, 2", "]", "{\"articoli\": true}]"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Permissions::parse(text), std::invalid_argument);
    }
    // Kinds are not converted into each other: 1 is not true, true is not 1, 5 is not a text, and
    // 1.5 is not cut down to a whole number.
    for (const char* json : {R"({"articoli": 1})", R"({"articoli_listinorif": 5})", R"({"clienti": 1.5})",
                             R"({"articoli_showsaldi": true})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(Permissions::parse(json), JsonTypeError);
    }
}
