/*
 * Sets up the data a document needs before it can be priced, and wraps the models' own calls so
 * that tests can use them in one step. Each helper waits for its task, so the data is written when
 * it returns. A header must be stored before its rows, because they take its id.
 */
#include "DocFixture.h"

#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "support/WaitForTask.h"

void DocFixture::SetUp() {
    loadDocParams();
    addIva("22", 22);
    addIva("10", 10);
    addIva("00", 0);
    // Has both the rate 22 and the noImponibile flag, so a test can tell code that reads the flag
    // from code that reads only the rate.
    company.insert(
        "CodiciIVA",
        {{"codice", "NI"}, {"descrizione", "Non imponibile"}, {"percentuale", 22}, {"noImponibile", -1}});
    addListino("L1", "Listino 1");
    addArticolo("00001");
    addArticolo("00002", {{"codiceIVA", "10"}});
    company.insert("TipiDoc", {{"codice", "FT"}, {"descrizione", "Fattura"}, {"flagPrimanota", -1}});
    company.insert("CausaliMag",
                   {{"codice", "VEN"}, {"descrizione", "Vendita"}, {"flagCF", "C"}, {"tipoMov", "S"}});
    addParty("C00001",
             {{"indirizzo", "Via Roma 1"}, {"cap", "40100"}, {"comune", "Bologna"}, {"provincia", "BO"}});
}

void DocFixture::loadDocParams(const QVariantMap& rights, const QVariantMap& columns) {
    QVariantMap all = {{"sede", "S1"}, {"puntoCassa", "P1"}, {"postazione", 3}, {"utente", 7}};
    // Given columns replace the defaults: {"sede", "S2"} overrides S1 and leaves the other three
    // as they are.
    for (auto it = columns.begin(); it != columns.end(); ++it)
        all.insert(it.key(), it.value());
    loadParamsWithRights(rights, all);
}

DocT DocFixture::documento(bool lordo) {
    DocT doc;
    doc.tipoDoc = "FT";
    doc.causaleMag = "VEN";
    doc.clienteFornitoreKey = "C00001";
    doc.dataDoc = OVDateTime::local(2024, 3, 15, 10, 30);
    doc.flagLordo = lordo;
    return doc;
}

void DocFixture::store(DocT& doc) {
    waitForTask(doc.save());
}

DocR DocFixture::storeRow(const DocT& doc, const QString& articolo, double prezzo, const QString& codiceIVA,
                          double quantita) {
    DocR row(doc.id);
    row.articolo = articolo;
    row.descrizione = "Riga " + articolo;
    row.prezzo = prezzo;
    row.codiceIVA = codiceIVA;
    row.quantita = quantita;
    storeRow(row);
    return row;
}

void DocFixture::storeRow(DocR& row) {
    // Comes before the save, so the stored totals agree with the price, discounts and quantity of
    // the row.
    row.recalc();
    waitForTask(row.save());
}

void DocFixture::recalc(DocT& doc) {
    doc.recalcAll(*OVMDatabase::dbEx());
}

DocT DocFixture::reread(const DocT& doc) {
    const auto found = waitForTask(DocT::findById(doc.id));
    // EXPECT is used because ASSERT can only stand in functions that return void. If the document
    // is missing, the test is marked as failed and goes on with an empty header.
    EXPECT_TRUE(found.has_value());
    return found.value_or(DocT());
}
