#pragma once

#include "core/Company.h"
#include "shell/OVMApp.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class CompanyListWidget;
class EntryItem;

// The root view on the company selection page over companies stored in the preferences, each with
// its own database file.
class CompanyPageFixture {
public:
    CompanyPageFixture();
    ~CompanyPageFixture();

    // Stores the company and makes its database; with a PIN the database holds this device's
    // parameters with that PIN.
    static Company addCompany(const QString& description, std::optional<QString> pin,
                              const QString& host = QStringLiteral("@127.0.0.1:9"));
    // Files of the database folder, by name.
    static QStringList databaseFiles();

    // Opens the root view on the company selection page, `width` wide.
    void show(int width = 400, int height = 720, OVMApp::Routes routes = OVMApp::defaultRoutes());
    CompanyListWidget* list() const;
    EntryItem* row(int index) const;
    // A click on the row's tile, as the user taps it.
    void tap(EntryItem* row) const;
    // A swipe that opens the row's actions, then a click on one.
    void swipeAndChoose(EntryItem* row, const QString& action) const;
    // The texts of the toasts showing.
    QStringList toasts() const;

    std::unique_ptr<OVMApp> app;
};
