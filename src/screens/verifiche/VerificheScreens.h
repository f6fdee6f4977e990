#pragma once

// Registers the goods-verification screens with the shell: the drawer page "Verifiche documenti", the
// selection sheet of the verifications to take and the verification detail (kind 6) of the detail host, which
// shows a std::shared_ptr<VerificheDoc>.
class VerificheScreens {
public:
    static void registerAll();
};
