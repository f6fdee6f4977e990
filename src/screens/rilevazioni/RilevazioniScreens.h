#pragma once

// Registers the stock count screens with the shell: the drawer page "Rilevazioni" and the stock count
// detail (kind 4) of the detail host.
class RilevazioniScreens {
public:
    static constexpr int detailKind = 4;

    static void registerAll();
};
