#pragma once

// The state of a verification line, stored and sent as one letter (see VerificheDocDetail::statoValue).
enum class VerificheDocDetailStato {
    NON_VERIFICATO,   // "A": counted 0
    PARZIALE,         // "B": counted differs from expected
    DIFFERENZA_LOTTI, // "C": counted as expected, some lot not
    VERIFICATO,       // "V": counted as expected
    NON_RILEVATO,     // "D": declared not found
    EXTRA,            // "E": not expected, added by a scan
};
