#include "widgets/AppColors.h"

#include <gtest/gtest.h>

TEST(AppColors, MaterialSwatchOfBlueGrey) {
    const auto swatch = AppColors::createMaterialColor(QColor::fromRgba(0xFF607D8B));
    EXPECT_EQ(swatch.keys(), (QList<int>{50, 100, 200, 300, 400, 500, 600, 700, 800, 900}));
    EXPECT_EQ(swatch.value(50).rgba(), 0xFFA8B8BFu);
    EXPECT_EQ(swatch.value(500).rgba(), 0xFF607D8Bu);
    EXPECT_EQ(swatch.value(900).rgba(), 0xFF3A4B53u);
}

TEST(AppColors, PriceColourByPriceType) {
    EXPECT_EQ(AppColors::priceColor("C", true), AppColors::contrattoTextColor);
    EXPECT_EQ(AppColors::priceColor("O", true), AppColors::offertaTextColor);
    EXPECT_EQ(AppColors::priceColor("", true), AppColors::upzTextColor);
    EXPECT_EQ(AppColors::priceColor("", false), AppColors::neutralTextColor);
}
