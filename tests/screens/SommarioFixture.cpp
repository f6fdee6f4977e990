/*
 * Prepares the registered screens, preferences and parameters for the summary tests, and puts the
 * shared state back afterwards so that the next test starts from the same point.
 */
#include "SommarioFixture.h"

#include "core/Globals.h"
#include "core/PrefManager.h"
#include "data/Params.h"
#include "models/RecordPrints.h"
#include "screens/incassi/IncassiScreens.h"
#include "screens/sommario/SommarioScreens.h"
#include "shell/Scaffold.h"
#include "shell/ScreenRegistry.h"
#include "support/TestEnvironment.h"
#include "support/WaitForTask.h"

using namespace std::chrono_literals;

SommarioFixture::SommarioFixture() {
    SommarioScreens::registerAll();
    IncassiScreens::registerAll();
    PrefManager::initialize();
}

SommarioFixture::~SommarioFixture() {
    // The screens go first, while the registry, the prints and the preferences they may use are
    // still in place.
    window.tearDown();
    ScreenRegistry::reset();
    RecordPrints::install(nullptr);
    PrefManager::changePrinter(PrinterType::NONE);
    globals().showExtra = false;
}

void SommarioFixture::openParams(const QVariantMap& columns) {
    params.insertRow(ParamsFixture::rights({{"sommario", true}}), columns);
    ASSERT_TRUE(waitForTask(Params::openParams()));
}

void SommarioFixture::showScreen(QWidget* screen, int width) {
    window.showBody(screen, width);
    // Lets the first layout and pending events run before a test looks at the screen.
    processEventsFor(50ms);
}
