-- Pre-orders booked with the suppliers.
CREATE TABLE PreOrdini (
    id INTEGER PRIMARY KEY,
    flagCF TEXT,
    clienteFornitore TEXT,
    codiceArticolo TEXT,
    quantita REAL DEFAULT 0,
    utente INTEGER,
    note TEXT,
    deleted INTEGER DEFAULT 0
)
/
CREATE INDEX PreOrdini_Articolo ON PreOrdini (codiceArticolo)
/
