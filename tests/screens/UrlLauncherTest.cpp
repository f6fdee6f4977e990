/*
 * Checks which links UrlLauncher tries, in what order, and when it shows a toast. No link is
 * really opened: the fixture replaces the opener with one that records each URL and accepts a
 * single scheme, so the recorded list is the chain of attempts.
 */
#include "screens/clienti/UrlLauncher.h"

#include "core/AppPaths.h"
#include "support/ScriptedViewContext.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace {
class UrlLauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // accepted starts unset and matches no link that has a scheme, so the chain runs to its
        // end unless a test sets it.
        UrlLauncher::setOpener([this](const QUrl& url) {
            opened << url.toString(QUrl::FullyEncoded);
            return url.scheme() == accepted;
        });
    }
    void TearDown() override {
        UrlLauncher::setOpener({});
        // Removing the group drops the keys below it, so hosts set by one test do not reach the
        // next.
        QSettings(AppPaths::preferencesFile(), QSettings::IniFormat).remove(QStringLiteral("maps"));
    }

    ScriptedViewContext context;
    QStringList opened;
    QString accepted;
};
} // namespace

TEST_F(UrlLauncherTest, TheMapServicesComeFromTheSettings) {
    QSettings settings(AppPaths::preferencesFile(), QSettings::IniFormat);
    settings.setValue("maps/primaryHost", "https://mappe.example.it");
    settings.setValue("maps/secondaryHost", "https://carte.example.it");
    settings.setValue("maps/primaryAppScheme", "mappeapp");
    settings.sync();
    // The ampersand must arrive as %26, or the query would end after "Via A".
    UrlLauncher::openMap(context, {.position = std::nullopt, .indirizzo = "Via A", .geoAddress = "Via A & B"},
                         true);
    EXPECT_EQ(opened, (QStringList{"mappeapp://?q=Via%20A%20%26%20B",
                                   "https://mappe.example.it/maps/search/?api=1&query=Via%20A%20%26%20B",
                                   "https://carte.example.it/?q=Via%20A%20%26%20B"}));
    ASSERT_EQ(context.toasts.size(), 1u);
    EXPECT_EQ(context.toasts.front().text, UrlLauncher::notAvailable);
}

TEST_F(UrlLauncherTest, TheFirstLinkTakenEndsTheChainWithoutAToast) {
    accepted = "https";
    UrlLauncher::openMap(
        context, {.position = std::make_pair(-33.5, 151.25), .indirizzo = "", .geoAddress = ""}, false);
    EXPECT_EQ(opened, QStringList{"https://www.google.com/maps/dir/?api=1&destination=-33.5,151.25"});
    EXPECT_TRUE(context.toasts.empty());
}

TEST_F(UrlLauncherTest, EmptyValuesOpenNothing) {
    UrlLauncher::openTelefono(context, "");
    UrlLauncher::openMail(context, "");
    // A blank indirizzo stops the map even though geoAddress has text.
    UrlLauncher::openMap(context,
                         {.position = std::nullopt, .indirizzo = "  ", .geoAddress = "40100 Bologna"}, true);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(context.toasts.empty());
}
