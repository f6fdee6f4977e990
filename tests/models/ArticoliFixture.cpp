/*
 * Writes the rows that article and price tests start from, straight into the tables of the company
 * database. Each helper inserts one row, most of them laying the caller's columns over defaults.
 * Parameters are different: loading them replaces the previous row and opens them again, so a test
 * can do it repeatedly.
 */
#include "ArticoliFixture.h"

#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "support/WaitForTask.h"

namespace {
// Takes base by value and changes that copy; insert replaces a key already present, which is how a
// caller overrides a default.
QVariantMap merged(QVariantMap base, const QVariantMap& columns) {
    for (auto it = columns.begin(); it != columns.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}
} // namespace

void ArticoliFixture::loadParamsWithRights(const QVariantMap& rights, const QVariantMap& columns) {
    // A test may load other parameters: the previous row and instance go first.
    params.reset();
    company.db().execute("DELETE FROM Params");
    params = std::make_unique<ParamsFixture>(company);
    params->insertRow(ParamsFixture::rights(rights), columns);
    // Stops the helper here if the parameters cannot be opened; being a fatal assertion, it does
    // not by itself end the calling test.
    ASSERT_TRUE(waitForTask(Params::openParams()));
}

void ArticoliFixture::addIva(const QString& codice, double percentuale) {
    company.insert("CodiciIVA", {{"codice", codice},
                                 {"descrizione", QStringLiteral("IVA %1").arg(percentuale)},
                                 {"percentuale", percentuale}});
}

// Flags are stored as -1 for true and 0 for false.
void ArticoliFixture::addListino(const QString& codice, const QString& descrizione, bool useIVAAcquisto) {
    company.insert(
        "Listini",
        {{"codice", codice}, {"descrizione", descrizione}, {"useIVAAcquisto", useIVAAcquisto ? -1 : 0}});
}

// The default VAT code 22 needs a matching addIva("22", ...), or the catalogue leaves the article
// out.
void ArticoliFixture::addArticolo(const QString& codice, const QVariantMap& columns) {
    company.insert(
        "Articoli",
        merged(
            {{"codice", codice}, {"descrizione", "Articolo " + codice}, {"codiceIVA", "22"}, {"enabled", -1}},
            columns));
}

// The default date comes before marzo15(), so the price already applies on that day.
void ArticoliFixture::addPrezzo(const QString& articolo, const QString& listino, double prezzo,
                                const QVariantMap& columns) {
    company.insert(
        "ListiniPrezzi",
        merged(
            {{"codiceArticolo", articolo}, {"listino", listino}, {"prezzo", prezzo}, {"data", "2024-01-10"}},
            columns));
}

void ArticoliFixture::addContratto(const QVariantMap& columns) {
    company.insert(
        "ContrattiCF",
        merged({{"seriale", "K1"}, {"flagCF", "C"}, {"dataInizio", "2024-01-01"}, {"dataFine", "2024-12-31"}},
               columns));
}

void ArticoliFixture::addOfferta(const QVariantMap& columns) {
    company.insert(
        "Offerte",
        merged({{"codice", "OF1"}, {"dataInizio", "2024-01-01"}, {"dataFine", "2024-12-31"}}, columns));
}

// Splits the key after its first letter: C00007 gives flagCF C and codice 00007.
void ArticoliFixture::addParty(const QString& fullKey, const QVariantMap& columns) {
    company.insert("ClientiFornitori", merged({{"fullKey", fullKey},
                                               {"flagCF", fullKey.left(1)},
                                               {"codice", fullKey.mid(1)},
                                               {"ragSociale", "Ditta " + fullKey}},
                                              columns));
}
