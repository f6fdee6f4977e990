#pragma once

#include "models/Articoli.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// What a code scanned in a goods verification stands for: the article found through the barcode table,
// the article code itself or, with lots managed, a lot code.
class VerificheDocScan {
public:
    // The picked article, when given, replaces the code with its default barcode. Nothing found (and no
    // barcode row) plays the not-found sound.
    static QCoro::Task<VerificheDocScan> resolve(QString barcode, std::optional<Articoli> articolo);

    QString barcode;
    std::optional<Articoli> articolo;
    bool barcodeFound = false;
    // The code is a lot code of the article.
    bool lottoScan = false;
};
