#pragma once

// Registers the screens of the cash-ins with the shell: the cash-in and payment detail.
class IncassiScreens {
public:
    static void registerAll();
};
