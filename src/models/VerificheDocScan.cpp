/*
 * Turns a scanned or typed code into an article by trying one source after another: the article
 * already picked, the barcode table, the padded article code, then the lots. The first match wins,
 * and the flags tell the caller how it was found.
 */
#include "models/VerificheDocScan.h"

#include "core/Sounds.h"
#include "core/StringUtils.h"
#include "data/Params.h"
#include "models/Barcodes.h"
#include "models/Lotti.h"

namespace {
// A short code typed by hand is an article code without its leading zeros.
constexpr int scanArticleCodeLength = 5;

// Without current parameters, lots count as not managed.
bool lotsManaged() {
    const auto params = Params::current();
    return params && params->gestioneLotti;
}
} // namespace

QCoro::Task<VerificheDocScan> VerificheDocScan::resolve(QString barcode, std::optional<Articoli> articolo) {
    VerificheDocScan scan;
    scan.barcode = std::move(barcode);
    scan.articolo = std::move(articolo);
    if (scan.articolo) {
        scan.barcode = scan.articolo->barcodeDef;
        co_return scan;
    }
    auto byBarcode = Barcodes::findByBarcode(scan.barcode);
    const std::optional<Barcodes> row = co_await std::move(byBarcode);
    scan.barcodeFound = row.has_value();
    if (row) {
        auto reading = Articoli::findByCodice(row->codiceArticolo);
        // Only tried without a barcode row: "123" is looked up as "00123".
        scan.articolo = co_await std::move(reading);
    } else if (scan.barcode.size() <= scanArticleCodeLength) {
        auto reading = Articoli::findByCodice(
            StringUtils::padLeft(scan.barcode, scanArticleCodeLength, QStringLiteral("0")));
        scan.articolo = co_await std::move(reading);
    }
    // Also reached when a barcode row names an article that is not found; `barcodeFound` then
    // keeps the not-found sound from playing.
    if (!scan.articolo && lotsManaged()) {
        auto reading = Lotti::findArticolo(scan.barcode);
        std::optional<Articoli> ofLotto = co_await std::move(reading);
        if (ofLotto && StringUtils::isNotEmpty(ofLotto->codice)) {
            scan.articolo = std::move(ofLotto);
            scan.lottoScan = true;
        }
    }
    if (!scan.articolo && !scan.barcodeFound)
        Sounds::playNotFound();
    co_return scan;
}
