/*
 * Checks how a record with only a code and a description is read from a map and written back as
 * text.
 */
#include "data/BaseModelSimple.h"
#include "core/JsonTypeError.h"

#include <gtest/gtest.h>

TEST(BaseModelSimpleTest, ReadsCodeAndDescriptionAsText) {
    const BaseModelSimple zona = BaseModelSimple::fromJson({{"codice", 7}, {"descrizione", "Nord"}});
    EXPECT_EQ(zona.codice, "7");
    EXPECT_EQ(zona.toString(), "Nord");
    EXPECT_EQ(zona.toMap(), (QVariantMap{{"codice", "7"}, {"descrizione", "Nord"}}));

    const BaseModelSimple empty = BaseModelSimple::fromJson({{"codice", "001"}, {"descrizione", QVariant()}});
    EXPECT_EQ(empty.descrizione, "");
    EXPECT_EQ(BaseModelSimple("001", QString()).toString(), "");
    EXPECT_FALSE(empty.isNew());

    // A whole number is accepted as a code and becomes text, but a fraction throws.
    EXPECT_THROW(BaseModelSimple::fromJson({{"codice", 1.5}}), JsonTypeError);
}
