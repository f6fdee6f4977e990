/*
 * Pins down how BoolUtils turns stored or received values into booleans and back for three
 * targets: database rows, the API and clones. The tables show that the targets differ in which
 * kinds of value they accept and in when the default applies, so a value must be decoded for the
 * same target it was encoded for.
 */
#include "core/BoolUtils.h"
#include "core/JsonTypeError.h"

#include <gtest/gtest.h>

namespace {
// Unscoped, so a failure message can print the target as a number: 0 for Database, 1 for Api, 2
// for Clone.
enum Target { Database, Api, Clone };

// Database is the case where both flags are false.
bool decode(const QVariant& value, int def, Target target) {
    return BoolUtils::decode(value, def, target == Api, target == Clone);
}

QVariant encode(const QVariant& value, bool def, Target target) {
    return BoolUtils::encode(value, def, target == Api, target == Clone);
}
} // namespace

TEST(BoolUtils, Decode) {
    // For the database only a numeric -1 is true, and a null is false even with a default of -1.
    // For the other two a null takes the default: -1 gives true, 0 gives false.
    const struct {
        QVariant value;
        int def;
        Target target;
        bool expected;
    } cases[] = {
        {qlonglong(-1), 0, Database, true},
        {-1.0, 0, Database, true},
        {1, 0, Database, false},
        {0, 0, Database, false},
        {QVariant(), -1, Database, false},
        {"-1", 0, Database, false},
        {true, 0, Database, false},
        {QVariant(), -1, Api, true},
        {QVariant(), 0, Api, false},
        {true, 0, Api, true},
        {false, -1, Api, false},
        {QVariant(), -1, Clone, true},
        {true, 0, Clone, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decode(c.value, c.def, c.target), c.expected)
            << c.value.toString().toStdString() << " def " << c.def << " target " << c.target;
    }
}

TEST(BoolUtils, DecodeOfApiOrCloneRefusesOtherKinds) {
    EXPECT_THROW(decode(-1, 0, Api), JsonTypeError);
    EXPECT_THROW(decode("true", 0, Clone), JsonTypeError);
}

TEST(BoolUtils, Encode) {
    // The default works the other way round here: a null takes it for the database, where true
    // gives -1, but becomes false for the API. A numeric -1 is no boolean to the database and
    // gives 0, while the API gets true.
    const struct {
        QVariant value;
        bool def;
        Target target;
        QVariant expected;
    } cases[] = {
        {true, false, Database, qlonglong(-1)},
        {false, true, Database, qlonglong(0)},
        {QVariant(), true, Database, qlonglong(-1)},
        {QVariant(), false, Database, qlonglong(0)},
        {-1, false, Database, qlonglong(0)},
        {true, false, Api, true},
        {false, true, Api, false},
        {QVariant(), true, Api, false},
        {-1, false, Api, true},
        {1, false, Api, false},
        {"true", false, Api, false},
        {-1.0, false, Clone, true},
    };
    for (const auto& c : cases) {
        const QVariant encoded = encode(c.value, c.def, c.target);
        EXPECT_EQ(encoded, c.expected) << c.value.toString().toStdString() << " target " << c.target;
        // QVariant can find values of different numeric types equal, so the type needs its own
        // check.
        EXPECT_EQ(encoded.metaType(), c.expected.metaType()) << "database rows hold integers, JSON booleans";
    }
}

TEST(BoolUtils, DatabaseRoundTrip) {
    for (const bool flag : {true, false})
        EXPECT_EQ(BoolUtils::decode(BoolUtils::encode(flag)), flag);
}
