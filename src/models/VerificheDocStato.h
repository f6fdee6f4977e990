#pragma once

// The state of a goods verification, stored and sent as one letter (see VerificheDoc::statoValue).
enum class VerificheDocStato {
    NON_VERIFICATO, // "N": on the server, not taken
    IN_VERIFICA,    // "O": taken on the device and being counted
    CON_DIFFERENZE, // "P": sent with at least one line not verified
    VERIFICATO,     // "R": sent, every line verified
};
