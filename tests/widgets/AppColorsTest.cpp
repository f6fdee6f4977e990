/*
 * Pins the colours computed for a swatch and for a price type to exact values.
 */
#include "widgets/AppColors.h"

#include <gtest/gtest.h>

TEST(AppColors, MaterialSwatchOfBlueGrey) {
    const auto swatch = AppColors::createMaterialColor(QColor::fromRgba(0xFF607D8B));
    EXPECT_EQ(swatch.keys(), (QList<int>{50, 100, 200, 300, 400, 500, 600, 700, 800, 900}));
    EXPECT_EQ(swatch.value(50).rgba(), 0xFFA8B8BFu);
    // Shade 500 is the base colour itself. The ends show the spread: red 0x60 (96) rises to 168 at
    // shade 50, 45% of the way to 255, and drops to 58 at 900, about 60% of the base.
    EXPECT_EQ(swatch.value(500).rgba(), 0xFF607D8Bu);
    EXPECT_EQ(swatch.value(900).rgba(), 0xFF3A4B53u);
}

TEST(AppColors, PriceColourByPriceType) {
    struct Case {
        const char* listTipo;
        bool listUPZ;
        const char* colour;
    };
    // Deep orange 700 for a contract, purple 700 for an offer, green 700 for the last price, else indigo 700.
    for (const Case& c : {Case{"C", true, "#e64a19"}, Case{"O", true, "#7b1fa2"}, Case{"X", false, "#7b1fa2"},
                          Case{"", true, "#388e3c"}, Case{"", false, "#303f9f"}})
        EXPECT_EQ(AppColors::priceColor(c.listTipo, c.listUPZ).name(), c.colour) << c.listTipo << c.listUPZ;
}
