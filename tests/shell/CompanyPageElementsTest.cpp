/*
 * Checks the version caption, which builds its text from the preferences and the globals and
 * slides into place, and the fixed height of the header logo.
 */
#include "core/AppPaths.h"
#include "core/Globals.h"
#include "shell/HeaderLogo.h"
#include "shell/VersionInformation.h"
#include "support/TestEnvironment.h"

#include <QSettings>
#include <gtest/gtest.h>

TEST(VersionInformation, WebAddressOverTheVersionSlidingDownIntoPlace) {
    const struct {
        QString address;
        QString caption;
    } cases[] = {
        {QStringLiteral("www.esempio.it"), QStringLiteral("www.esempio.it\nv2.3.1")},
        {QString(), QStringLiteral("v2.3.1")}, // no address configured
    };
    globals().version = QStringLiteral("2.3.1");
    for (const auto& c : cases) {
        // Written before the caption is built; QSettings objects on one file share their values
        // within a process.
        QSettings(AppPaths::preferencesFile(), QSettings::IniFormat)
            .setValue(QStringLiteral("deployment/makerWebAddress"), c.address);
        VersionInformation caption(40);
        caption.show();
        EXPECT_EQ(caption.caption(), c.caption);
        EXPECT_LT(caption.offset(), -5) << "it starts well above its place";
        EXPECT_TRUE(processEventsUntil([&] { return caption.offset() == 0; }));
    }
    // The version is global and would otherwise reach later tests.
    globals().resetForTests();
}

TEST(HeaderLogo, ShowsTheLogoAssetEightyPixelsHigh) {
    HeaderLogo logo;
    ASSERT_FALSE(logo.pixmap().isNull());
    // Measured in device-independent pixels: at a ratio of 2 the pixmap holds twice as many rows.
    EXPECT_EQ(logo.pixmap().deviceIndependentSize().height(), HeaderLogo::logoHeight);
    EXPECT_EQ(logo.height(), HeaderLogo::logoHeight);
}
