/*
 * Checks how ServiceAddress turns the host text a user configures into a base URL. For the ERP
 * host the result depends on the text, the local and tunnel2 flags, the global environment and the
 * tunnel domain held in the deployment settings. The fixture therefore writes a known domain
 * before each test and puts the environment back to PROD after it.
 */
#include "core/ServiceAddress.h"
#include "core/AppPaths.h"
#include "core/DeploymentSettings.h"
#include "core/Environment.h"

#include <QSettings>
#include <gtest/gtest.h>

namespace {
void writeTunnelDomain(const QString& value) {
    QSettings file(AppPaths::preferencesFile(), QSettings::IniFormat);
    file.setValue(QStringLiteral("deployment/tunnelBaseDomain"), value);
    // The value has to be in the file before reload(), which would otherwise pick up the previous
    // domain.
    file.sync();
    DeploymentSettings::reload();
}

struct ErpCase {
    // No host and an empty host differ: with local set, nullopt gives the bare word "localhost",
    // while "" gives a full URL with scheme and port 3434.
    std::optional<QString> host;
    bool local;
    bool tunnel2;
    Environment environment;
    QString expected;
};

class ServiceAddressTest : public ::testing::Test {
protected:
    void SetUp() override { writeTunnelDomain(QStringLiteral("tunnel-base.test")); }
    void TearDown() override { setEnvironment(Environment::PROD); }
};
} // namespace

TEST_F(ServiceAddressTest, ErpHostForEachFormOfHostText) {
    constexpr auto PROD = Environment::PROD;
    constexpr auto DEV = Environment::DEV;
    // Only the first two colon-separated parts count, so "srv:4000:9" keeps port 4000 and drops
    // the 9. An empty host part falls back to localhost.
    const std::vector<ErpCase> cases{
        // Remote hosts go through the tunnel, without their port.
        {"srv1:4000", false, false, PROD, "https://srv1.tunnel.tunnel-base.test"},
        {"srv1", false, true, PROD, "https://srv1.tunnel2.tunnel-base.test"},
        // The development form always uses the second tunnel.
        {"srv1", false, false, DEV, "https://srv1.tunnel2.tunnel-base.test"},
        // "@" marks a remote host reached directly.
        {"@10.0.0.5:4000", false, false, PROD, "http://10.0.0.5:4000"},
        {"@srv", false, true, PROD, "http://srv:3434"},
        {"@", false, false, PROD, "http://localhost:3434"},
        // Local hosts are reached directly, on 3434 unless a port is given.
        {"192.168.1.10", true, false, PROD, "http://192.168.1.10:3434"},
        {"192.168.1.10:5000", true, true, DEV, "http://192.168.1.10:5000"},
        {"srv:4000:9", true, false, PROD, "http://srv:4000"},
        {":5000", true, false, PROD, "http://localhost:5000"},
        {"", true, false, PROD, "http://localhost:3434"},
        {std::nullopt, true, false, PROD, "localhost"},
        {std::nullopt, false, false, PROD, "localhost"},
    };
    for (const ErpCase& c : cases) {
        SCOPED_TRACE(c.host.value_or("(none)").toStdString());
        // The environment is global and would carry over from the previous row, so each row sets
        // its own.
        setEnvironment(c.environment);
        EXPECT_EQ(ServiceAddress::erpHost(c.host, c.local, c.tunnel2), c.expected);
    }
}

TEST_F(ServiceAddressTest, TunnelDomainComesFromTheDeploymentSettings) {
    writeTunnelDomain(QStringLiteral("other.example"));
    EXPECT_EQ(ServiceAddress::erpHost(QStringLiteral("acme"), false, false),
              "https://acme.tunnel.other.example");
}

TEST_F(ServiceAddressTest, LabelServiceAddress) {
    // The default port here is 3437, and extra colon parts are dropped as for the ERP host. A
    // blank host gives an empty address even when a port follows, with no fallback to localhost.
    const std::vector<std::pair<QString, QString>> cases{
        {"pos1", "http://pos1:3437/remote"},
        {"pos1:8080", "http://pos1:8080/remote"},
        {"pos1:8080:1", "http://pos1:8080/remote"},
        {"", ""},
        {"   ", ""},
        {":8080", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ServiceAddress::labelService(text), expected) << text.toStdString();
}
