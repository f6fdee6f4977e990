#pragma once

#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"

// What a catalogue company holds beside its articles: price lists L1 to Ln with a price of each article,
// warehouses M1 to Mn with a stock row of each article, suppliers (the articles' usual ones, spread over
// them) and customers.
struct CatalogueExtent {
    int listini = 1;
    int magazzini = 0;
    int fornitori = 10000;
    int clienti = 0;
};

// The company of a bigger business: three price lists, two warehouses, 20 000 parties.
inline constexpr CatalogueExtent heavierCompany{3, 2, 10000, 10000};

// Articles over 500 descriptions, so that many share one, each from one of the suppliers; a price in each
// list, the first being the default one; every other article in a category with two sub-categories. The
// file is checkpointed as a company file mostly is: reads through a long log are slower and would be
// measured instead of the page.
inline void fillCatalogue(SqliteConnection& db, int articles, const CatalogueExtent& extent = {}) {
    auto transaction = db.beginTransaction();
    transaction->execute(
        "INSERT INTO CodiciIVA (codice, descrizione, percentuale) VALUES ('22', 'IVA 22', 22)");
    transaction->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                         "INSERT INTO Listini (codice, descrizione) SELECT 'L' || i, 'Listino ' || i FROM n",
                         {extent.listini});
    transaction->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO ClientiFornitori (fullKey, flagCF, codice, ragSociale) "
        "SELECT printf('F%05d', i), 'F', printf('%05d', i), printf('Fornitore %d', i) FROM n",
        {extent.fornitori});
    if (extent.clienti > 0)
        transaction->execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO ClientiFornitori (fullKey, flagCF, codice, ragSociale, listino) "
            "SELECT printf('C%05d', i), 'C', printf('%05d', i), printf('Cliente %d', i), 'L' || (1 + i % ?) "
            "FROM n",
            {extent.clienti, extent.listini});
    transaction->execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
        "INSERT INTO Articoli (codice, descrizione, codiceIVA, enabled, inventario, fornitore) "
        "SELECT printf('A%07d', i), printf('Articolo %03d', (i * 7919) % 500), '22', -1, 'S', "
        "printf('%05d', 1 + i % ?) FROM n",
        {articles, extent.fornitori});
    transaction->execute("INSERT INTO ListiniPrezzi (codiceArticolo, listino, prezzo) "
                         "SELECT A.codice, L.codice, 9.5 * L.rowid FROM Articoli A CROSS JOIN Listini L");
    if (extent.magazzini > 0)
        transaction->execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
            "INSERT INTO SaldiMag (articolo, magazzino, esistenza, esistenzaFisc, disponibilita, "
            "disponibilitaFisc, ordinato, impegnato) "
            "SELECT A.codice, 'M' || n.i, A.rowid % 7, A.rowid % 5, A.rowid % 7 - 1, "
            "A.rowid % 5 - 1, A.rowid % 3, 1 FROM Articoli A CROSS JOIN n",
            {extent.magazzini});
    transaction->execute("INSERT INTO Categorie (codice, descrizione, parent) VALUES "
                         "('C1', 'Ferramenta', NULL), ('C11', 'Viti', 'C1'), ('C12', 'Bulloni', 'C1')");
    transaction->execute("INSERT INTO CategorieLink (codiceArt, codiceCat, defaultCat) "
                         "SELECT codice, 'C1', -1 FROM Articoli WHERE rowid % 2 = 0");
    transaction->commit();
    db.executeScript("ANALYZE; PRAGMA wal_checkpoint(TRUNCATE)");
}
