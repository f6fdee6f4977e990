/*
 * Fills the places that the rest of the program draws on, in one straight pass: the locator comes
 * first, then the services, then the two editors' dialogs, then the screens. In main() the pass
 * runs once the data folder is held and stale temporary files are gone, and before the window is
 * built. No step's result is checked, and an exception from one leaves install() with the later
 * steps not run.
 */
#include "app/AppStartup.h"

#include "devices/BluetoothTessilinkChannel.h"
#include "devices/DevicePrints.h"
#include "devices/EventBusWiring.h"
#include "devices/SetupLocator.h"
#include "devices/Tessilink.h"
#include "screens/articoli/ArticoliScreens.h"
#include "screens/articoli/RettificaRapidaScreens.h"
#include "screens/articoli/WidgetArticoloDialogs.h"
#include "screens/clienti/ClientiScreens.h"
#include "screens/dispositivi/DispositiviScreens.h"
#include "screens/documenti/DocumentiScreens.h"
#include "screens/documenti/WidgetDocumentoDialogs.h"
#include "screens/etichette/EtichetteScreens.h"
#include "screens/incassi/IncassiScreens.h"
#include "screens/rilevazioni/RilevazioniScreens.h"
#include "screens/sommario/SommarioScreens.h"
#include "screens/verifiche/VerificheScreens.h"
#include "session/CompanySession.h"
#include "shell/SoundPlayer.h"

#include <memory>

void AppStartup::install() {
    setupLocator();
    CompanySession::install();
    DevicePrints::install();
    // The transport is chosen here: Tessilink is handed a Bluetooth channel, so another kind of
    // channel would be put in at this line.
    Tessilink::install(std::make_shared<BluetoothTessilinkChannel>());
    EventBusWiring::install();
    SoundPlayer::install();
    WidgetDocumentoDialogs::install();
    WidgetArticoloDialogs::install();
    ArticoliScreens::registerAll();
    ClientiScreens::registerAll();
    DispositiviScreens::registerAll();
    DocumentiScreens::registerAll();
    EtichetteScreens::registerAll();
    RettificaRapidaScreens::registerAll();
    IncassiScreens::registerAll();
    SommarioScreens::registerAll();
    RilevazioniScreens::registerAll();
    VerificheScreens::registerAll();
}
