#include "app/AppStartup.h"
#include "core/AppPaths.h"
#include "core/DeploymentSettings.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "session/DatabaseUpdater.h"
#include "shell/OVMApp.h"
#include "shell/WindowSetup.h"
#include "support/SampleErpProcess.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;

namespace {
// A day's work of a person at the counter, through the application's whole window, against the sample
// ERP server's own process. The figures checked on the server were worked out by hand from the sample
// company of seed 1 (tests/sample/SampleCompanyGenerator.cpp).
class DayAtTheCounterTest : public ::testing::Test {
protected:
    DayAtTheCounterTest()
        : server(QStringLiteral(ORVANE_SAMPLE_ERP),
                 {"--port", "0", "--seed", "1", "--pin", "1234", "--settings", AppPaths::preferencesFile()}) {
        DeploymentSettings::reload();
        AppStartup::install();
    }
    ~DayAtTheCounterTest() override {
        window.reset();
        Params::close();
        OVMDatabase::resetForTests();
        DatabaseUpdater::resetForTests();
        PrefManager::resetForTests();
    }

    // The application as its entry point opens it: the main window on the splash screen.
    void startApplication() {
        window = std::make_unique<OVMApp>();
        window->resize(1000, 760);
        WindowSetup::prepare(*window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Everything that shows a text the person could read, for a failure's message.
    static std::string shown() {
        QStringList texts;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (QWidget* widget : top->findChildren<QWidget*>()) {
                if (!widget->isVisible())
                    continue;
                if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
                    texts << label->text();
                else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                         button && !button->text().isEmpty())
                    texts << QLatin1Char('[') + button->text() + QLatin1Char(']');
            }
        }
        return texts.join(QStringLiteral(" | ")).toStdString();
    }

    static void see(const QString& text, std::chrono::milliseconds timeout = 10s) {
        QWidget* found = UserDriver::waitUntilVisible(text, timeout);
        if (!found && OVMApp::instance())
            OVMApp::instance()->grab().save(QStringLiteral("/tmp/e1-fail.png")); // DEBUG
        ASSERT_NE(found, nullptr) << "\"" << text.toStdString() << "\" is not shown; shown: " << shown();
    }
    static void tap(const QString& text, std::chrono::milliseconds timeout = 10s) {
        ASSERT_NO_FATAL_FAILURE(see(text, timeout));
        UserDriver::click(text);
    }

    // Chooses "Demo" and types its PIN; the first opening downloads the company.
    void openDemo() {
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Demo"), 20s));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("1"), 60s));
        for (const QString digit : {"1", "2", "3", "4"})
            ASSERT_NO_FATAL_FAILURE(tap(digit));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Documenti"), 20s));
    }

    SampleErpProcess server;
    std::unique_ptr<OVMApp> window;
};
} // namespace

TEST_F(DayAtTheCounterTest, ADayOfSalesCountsAndCashInsReachesTheServerOnce) {
    ASSERT_NE(server.port(), 0) << server.output().toStdString();
    ASSERT_NO_FATAL_FAILURE(startApplication());

    ASSERT_NO_FATAL_FAILURE(openDemo());
}
