-- Payment terms, banks and VAT codes.
CREATE TABLE Pagamenti (
    codice TEXT NOT NULL PRIMARY KEY,
    descrizione TEXT,
    tipo TEXT,
    primaRata TEXT,
    spese REAL DEFAULT 0,
    sconto REAL DEFAULT 0
)
/
CREATE TABLE PagamentiRate (
    codice TEXT NOT NULL,
    indice INTEGER NOT NULL,
    tipo TEXT,
    giorni INTEGER DEFAULT 0,
    fixDay INTEGER,
    PRIMARY KEY (codice, indice)
)
/
CREATE TABLE Banche (
    codice TEXT NOT NULL PRIMARY KEY,
    descrizione TEXT,
    cassa TEXT,
    deleted INTEGER DEFAULT 0,
    abi TEXT,
    cab TEXT,
    iban TEXT
)
/
CREATE TABLE CodiciIVA (
    codice TEXT NOT NULL PRIMARY KEY,
    descrizione TEXT,
    percentuale REAL DEFAULT 0,
    noImponibile INTEGER DEFAULT 0,
    repCassa TEXT
)
/
