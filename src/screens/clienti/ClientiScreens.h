#pragma once

// Registers the party screens with the shell: the drawer pages "Clienti" and "Fornitori", the customer,
// supplier and destination pickers of the selection page and the party detail (kind 2) of the detail host.
class ClientiScreens {
public:
    static constexpr int detailKind = 2;

    static void registerAll();
};
