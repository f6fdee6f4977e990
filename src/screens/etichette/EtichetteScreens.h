#pragma once

// Registers the label list, the drawer page "Etichette", with the shell.
class EtichetteScreens {
public:
    static void registerAll();
};
