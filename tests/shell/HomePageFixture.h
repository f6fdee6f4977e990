#pragma once

#include "shell/OVMApp.h"
#include "support/CompanyDbFixture.h"
#include "support/ErpTestCompany.h"
#include "support/FakeErpServer.h"
#include "support/ParamsFixture.h"

#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

class HomeGridWidget;
class HomePage;
class OVMDrawer;
class Scaffold;

struct HomePageOptions {
    // The company's local host is the server's local address; without it the company is reached only
    // remotely.
    bool localHost = false;
    // The device has never shown a home page.
    bool firstRun = false;
};

// A company open on this device, reached at the fake ERP server, and the root view on its home page.
class HomePageFixture {
public:
    using Options = HomePageOptions;

    explicit HomePageFixture(Options options = {});
    ~HomePageFixture();

    // Writes this device's parameters with the rights and opens them as the current ones.
    void openParams(const QVariantMap& rights, const QVariantMap& columns = {});
    // The server's database: this device's parameters with the rights.
    void serveParams(const QVariantMap& rights);
    // Opens the root view on the home page.
    void show(int width = 400, int height = 720);

    HomePage* home() const;
    Scaffold* scaffold() const;
    // Null while another page shows.
    HomeGridWidget* grid() const;
    QStringList gridTitles() const;
    // Opens the main drawer and waits until it has slid in.
    OVMDrawer* openDrawer() const;
    // The rows of the open drawer, the divider as "-".
    QStringList drawerTitles() const;
    QString appBarTitle() const;
    static QString appBarTitleOf(const Scaffold* frame);

    FakeErpServer server;
    ErpTestCompany company;
    CompanyDbFixture local;
    ParamsFixture params{local, QStringLiteral("DEVICE-TEST")};
    std::unique_ptr<OVMApp> app;
};
