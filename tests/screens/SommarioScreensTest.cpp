/*
 * Runs the drawer commands for the daily summary, the periodic analysis and the POS monitor and
 * checks that each brings up its own fragment and app bar title. The table pairs a command with
 * its title and a type test, and one loop drives them all through the same home page, so a command
 * starts from the screen the previous one left.
 */
#include "screens/sommario/SommarioScreens.h"
#include "HomePageFixture.h"
#include "screens/sommario/AnalisiPeriodicaFragment.h"
#include "screens/sommario/MonitorPOSFragment.h"
#include "screens/sommario/SommarioFragment.h"
#include "shell/DrawerCommand.h"
#include "shell/HomePage.h"
#include "shell/NavigationDrawerBloc.h"
#include "shell/ScreenRegistry.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

#include <gtest/gtest.h>

namespace {
struct Destination {
    DrawerCommand command;
    const char* title;
    std::function<bool(QWidget*)> isScreen;
};
} // namespace

TEST(SommarioScreensTest, TheDrawerCommandsShowTheirScreens) {
    SommarioScreens::registerAll();
    {
        // The inner block destroys the home page before the registry is reset below it.
        HomePageFixture fixture;
        fixture.openParams({{"sommario", true}, {"monitorPOS", true}, {"analisiPeriodica", true}});
        fixture.show();
        const std::vector<Destination> destinations = {
            {DrawerCommand::COMMAND_SOMMARIO, "Prospetto giornaliero",
             [](QWidget* w) {
                 return qobject_cast<SommarioFragment*>(w) != nullptr;
             }},
            {DrawerCommand::COMMAND_ANALISI_PERIODICA, "Analisi Periodica",
             [](QWidget* w) {
                 return qobject_cast<AnalisiPeriodicaFragment*>(w) != nullptr;
             }},
            {DrawerCommand::COMMAND_MONITOR_POS, "Monitor POS",
             [](QWidget* w) {
                 return qobject_cast<MonitorPOSFragment*>(w) != nullptr;
             }},
        };
        for (const Destination& destination : destinations) {
            waitForTask(fixture.home()->navigation().executeCommand(destination.command));
            // Fragment and title are polled together, so the wait succeeds only when both belong
            // to the same destination.
            EXPECT_TRUE(processEventsUntil([&] {
                return destination.isScreen(fixture.home()->navigation().pageProvider().currentFragment()) &&
                       fixture.appBarTitle() == destination.title;
            })) << destination.title;
        }
    }
    ScreenRegistry::reset();
}
