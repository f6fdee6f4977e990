-- Stock counts: headers and counted rows.
CREATE TABLE InvT (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    guid TEXT,
    data TEXT,
    dataInvio TEXT,
    flagInviato INTEGER DEFAULT 0,
    descrizione TEXT,
    magazzino TEXT,
    utente INTEGER,
    sendResult TEXT,
    cnt INTEGER DEFAULT 0
)
/
CREATE TABLE InvR (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    idInv INTEGER NOT NULL REFERENCES InvT (id) ON DELETE CASCADE,
    barcode TEXT,
    codiceArticolo TEXT,
    descrizione TEXT,
    quantita REAL DEFAULT 0
)
/
