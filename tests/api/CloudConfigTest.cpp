/*
 * Checks which cloud addresses the configuration accepts and how it reads its settings from the
 * preferences file. The second test depends on its order: it loads before anything is written,
 * then after a full set of values, then after the address alone has been overwritten.
 */
#include "api/CloudConfig.h"
#include "core/AppPaths.h"

#include <QSettings>
#include <gtest/gtest.h>

TEST(CloudConfig, AcceptsHttpsAndPlainHttpOnlyOnLoopback) {
    struct Case {
        const char* address;
        bool acceptable;
    };
    const Case cases[] = {{"https://cloud.example.com/api2", true},
                          {"http://127.0.0.1:8080/api2", true},
                          {"http://localhost:8080/api2", true},
                          {"http://[::1]:8080/api2", true},
                          {"http://cloud.example.com/api2", false},
                          {"http://10.0.0.5/api2", false},
                          {"ftp://cloud.example.com/api2", false},
                          {"cloud.example.com/api2", false},
                          {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(CloudConfig::isAcceptableAddress(QUrl(c.address)), c.acceptable) << c.address;
}

TEST(CloudConfig, ReadsTheDeploymentSettings) {
    EXPECT_FALSE(CloudConfig::load().isConfigured()) << "nothing configured, nothing to call";
    {
        // The inner scope destroys the QSettings object, which writes its pending values to the
        // file before load() runs.
        QSettings settings(AppPaths::preferencesFile(), QSettings::IniFormat);
        settings.setValue("deployment/cloudBaseUrl", "https://cloud.example.com/api2/");
        settings.setValue("deployment/cloudClientToken", "token");
        settings.setValue("deployment/cloudLoginPassword", "password");
    }
    const CloudConfig config = CloudConfig::load();
    // Stored with a trailing slash, loaded without one.
    EXPECT_EQ(config.baseUrl, QUrl("https://cloud.example.com/api2"));
    EXPECT_EQ(config.clientToken, "token");
    EXPECT_EQ(config.loginPassword, "password");

    // The temporary is destroyed at the end of the statement, so the new address is written before
    // the next load. Token and password stay as set above, which leaves the scheme as the cause of
    // the refusal.
    QSettings(AppPaths::preferencesFile(), QSettings::IniFormat)
        .setValue("deployment/cloudBaseUrl", "http://cloud.example.com/api2");
    EXPECT_FALSE(CloudConfig::load().isConfigured()) << "plain HTTP to another host is refused";
}
