#pragma once

// Registers the quick stock adjustment, the drawer page "Rettifica rapida", with the shell.
class RettificaRapidaScreens {
public:
    static void registerAll();
};
