#pragma once

// Registers the device lists of the selection page (Bluetooth printers and scanners) with the shell.
class DispositiviScreens {
public:
    static void registerAll();
};
