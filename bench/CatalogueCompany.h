#pragma once

#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"

// Articles over 500 descriptions, so that many share one, each from one of 10 000 suppliers; a price in
// the default list for each; every other article in a category with two sub-categories. The file is
// checkpointed as a company file mostly is: reads through a long log are slower and would be measured
// instead of the page.
inline void fillCatalogue(SqliteConnection& db, int articles) {
    auto transaction = db.beginTransaction();
    transaction->execute(
        "INSERT INTO CodiciIVA (codice, descrizione, percentuale) VALUES ('22', 'IVA 22', 22)");
    transaction->execute("INSERT INTO Listini (codice, descrizione) VALUES ('L1', 'Listino')");
    transaction->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "INSERT INTO ClientiFornitori (fullKey, flagCF, codice, ragSociale) "
        "SELECT printf('F%05d', i), 'F', printf('%05d', i), printf('Fornitore %d', i) FROM n");
    transaction->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO Articoli (codice, descrizione, codiceIVA, enabled, inventario, fornitore) "
        "SELECT printf('A%07d', i), printf('Articolo %03d', (i * 7919) % 500), '22', -1, 'S', "
        "printf('%05d', 1 + i % 10000) FROM n",
        {articles});
    transaction->execute("INSERT INTO ListiniPrezzi (codiceArticolo, listino, prezzo) "
                         "SELECT codice, 'L1', 9.5 FROM Articoli");
    transaction->execute("INSERT INTO Categorie (codice, descrizione, parent) VALUES "
                         "('C1', 'Ferramenta', NULL), ('C11', 'Viti', 'C1'), ('C12', 'Bulloni', 'C1')");
    transaction->execute("INSERT INTO CategorieLink (codiceArt, codiceCat, defaultCat) "
                         "SELECT codice, 'C1', -1 FROM Articoli WHERE rowid % 2 = 0");
    transaction->commit();
    db.executeScript("ANALYZE; PRAGMA wal_checkpoint(TRUNCATE)");
}
