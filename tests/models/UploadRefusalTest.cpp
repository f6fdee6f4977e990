/*
 * Checks when a record is kept back from upload because one of its numbers is infinite or not a
 * number, and the exact message given. Three builders produce valid payloads for documents, stock
 * counts and payments, and each case replaces at most a few values in one of them. A single loop
 * passes the payloads to the matching refusal function and compares the answer, where no value
 * means that the record may be sent.
 */
#include "models/UploadRefusal.h"

#include "core/ScopedTimeZone.h"
#include "models/DocumentiSync.h"
#include "models/IncassiPagamentiSync.h"
#include "models/RilevazioniSync.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {
// JSON has no number for infinity or NaN, so these values can't be written as numeric fields.
const double inf = std::numeric_limits<double>::infinity();
const double notANumber = std::numeric_limits<double>::quiet_NaN();

// Payloads as the upload writes them; each case changes one value.
QVariantMap documento(const QVariantMap& header = {}, const QVariantMap& secondRow = {},
                      const QVariantMap& article = {}) {
    // The article is nested inside the second row, which lets a case spoil its values separately
    // from those of the row itself.
    QVariantMap articolo = {{"codice", "00002"}, {"lottoRiordino", 0.0}, {"fattoreConv", 1.0}};
    articolo.insert(article);
    QVariantMap bulloni = {
        {"articolo", articolo},  {"descrizione", "Bulloni"}, {"quantita", 1.0}, {"qtaConf", 0.0},
        {"prezzo", 2.5},         {"sconto1", 0.0},           {"sconto2", 0.0},  {"sconto3", 0.0},
        {"percentualeIVA", 22.0}};
    bulloni.insert(secondRow);
    // The date is 23:30 UTC on 5 March, already 00:30 on 6 March in Rome, so messages must show
    // 06/03/2024. The series is padded to ten characters here but appears as B in the message. The
    // first row leaves out the discounts and VAT rate, so absent fields must not cause a refusal.
    QVariantMap map = {
        {"id", 7},
        {"tipo", "FT"},
        {"serie", "B         "},
        {"numero", 31},
        {"data", "2024-03-05T23:30:00.000Z"},
        {"totaleDoc", 12.2},
        {"speseVarie", 0.0},
        {"righe",
         QVariantList{QVariantMap{{"descrizione", "Viti"}, {"quantita", 2.0}, {"prezzo", 5.0}}, bulloni}}};
    map.insert(header);
    return map;
}

QVariantMap rilevazione(const QVariantMap& row = {}) {
    // The empty description makes the message name the row by its number alone, without
    // parentheses.
    QVariantMap riga = {{"articolo", "00001"},
                        {"descrizione", ""},
                        {"quantita", 6.0},
                        {"qtaUnitaria", 1.0},
                        {"qtaConf", 6.0}};
    riga.insert(row);
    return {{"id", 3},
            {"descrizione", "Scaffale A"},
            {"data", "2024-03-05T13:07:09.000Z"},
            {"righe", QVariantList{riga}}};
}

// flagCF decides the wording of the message: C gives Incasso and F gives Pagamento.
QVariantMap incasso(const QString& flagCF, const QVariantMap& header = {}, const QVariantMap& detail = {}) {
    QVariantMap saldato = {{"tipoDoc", "FT"}, {"saldato", 120.25}, {"numeroDoc", 12.0}};
    saldato.insert(detail);
    QVariantMap map = {{"id", 4},
                       {"flagCF", flagCF},
                       {"dataReg", "2024-03-05T09:15:00.000Z"},
                       {"importoCassa1", 120.25},
                       {"importoCassaAbbuoni", 0.0},
                       {"detail", QVariantList{saldato}}};
    map.insert(header);
    return map;
}

// The function pointer lets all three refusal functions share one table and loop.
struct Case {
    const char* name;
    std::optional<QString> (*refusal)(const QVariantMap&);
    QVariantMap payload;
    std::optional<QString> expected;
};
} // namespace

TEST(UploadRefusalTest, OnlyTheRecordsOwnAmountsThatAreNotNumbersKeepItBackNamingRecordAndField) {
    // Messages show local dates, so the zone has to stay in force until the loop has finished.
    const ScopedTimeZone zone("Europe/Rome");
    const QString documentoB31 = "Documento FT n° 31/B del 06/03/2024";
    // Two cases hold bad numbers and still expect no refusal: those in the article copied from the
    // server, and the number of the settled document. Row messages count from 1, so the changed
    // second row is reported as riga 2.
    const Case cases[] = {
        {"document as it is", DocumentiSync::refusal, documento(), std::nullopt},
        {"article copied from the server", DocumentiSync::refusal,
         documento({}, {}, {{"lottoRiordino", inf}, {"fattoreConv", notANumber}}), std::nullopt},
        {"document total", DocumentiSync::refusal, documento({{"totaleDoc", inf}}),
         documentoB31 + ": valore non valido nel campo «Totale documento», invio non eseguito"},
        {"document expenses", DocumentiSync::refusal, documento({{"speseVarie", notANumber}}),
         documentoB31 + ": valore non valido nel campo «Spese varie», invio non eseguito"},
        {"row discount", DocumentiSync::refusal, documento({}, {{"sconto2", -inf}}),
         documentoB31 + ", riga 2 (Bulloni): valore non valido nel campo «Sconto 2», invio non eseguito"},
        {"row VAT rate", DocumentiSync::refusal, documento({}, {{"percentualeIVA", notANumber}}),
         documentoB31 + ", riga 2 (Bulloni): valore non valido nel campo «Aliquota IVA», invio non eseguito"},
        {"count as it is", RilevazioniSync::refusal, rilevazione(), std::nullopt},
        {"count row without description", RilevazioniSync::refusal, rilevazione({{"qtaUnitaria", inf}}),
         "Rilevazione Scaffale A del 05/03/2024, riga 1: valore non valido nel campo «Quantità unitaria», "
         "invio non eseguito"},
        {"cash-in as it is", IncassiPagamentiSync::refusal, incasso("C"), std::nullopt},
        {"number of the settled document", IncassiPagamentiSync::refusal,
         incasso("C", {}, {{"numeroDoc", inf}}), std::nullopt},
        {"settled amount", IncassiPagamentiSync::refusal, incasso("C", {}, {{"saldato", inf}}),
         "Incasso del 05/03/2024, riga 1: valore non valido nel campo «Importo saldato», invio non eseguito"},
        {"payment's rounding", IncassiPagamentiSync::refusal, incasso("F", {{"importoCassaAbbuoni", -inf}}),
         "Pagamento del 05/03/2024: valore non valido nel campo «Abbuoni», invio non eseguito"},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure, since the loop runs all cases inside one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.refusal(c.payload), c.expected);
    }
}
