#pragma once

// Registers the point-of-sale screens with the shell: the drawer pages "Prospetto giornaliero",
// "Analisi Periodica" and "Monitor POS", and, until the cash-in detail comes, a page in place of
// that detail (kind 5) so that a summary row's registration opens something that leads back.
class SommarioScreens {
public:
    static void registerAll();
};
