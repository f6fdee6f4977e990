-- Point-of-sale summary of the day.
CREATE TABLE Sommario (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    dataOra TEXT,
    flagExtra INTEGER DEFAULT 0,
    importo REAL DEFAULT 0,
    riferimento TEXT,
    descrizione TEXT,
    note TEXT,
    cassa INTEGER DEFAULT 0,
    gruppo INTEGER DEFAULT 0,
    tipo TEXT,
    idDoc INTEGER,
    idIncPag INTEGER
)
/
CREATE INDEX Sommario_Gruppo ON Sommario (gruppo)
/
