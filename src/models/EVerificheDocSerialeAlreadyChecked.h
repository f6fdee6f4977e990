#pragma once

#include "models/EVerificheDoc.h"

// A serial number scanned again after it was counted.
class EVerificheDocSerialeAlreadyChecked : public EVerificheDoc {
public:
    EVerificheDocSerialeAlreadyChecked()
        : EVerificheDoc(QStringLiteral("Il seriale specificato è già stato rilevato")) {}
};
