-- Open items and the cash-ins and payments that settle them.
CREATE TABLE Scadenze (
    local INTEGER NOT NULL DEFAULT 0,
    serialeScad TEXT NOT NULL,
    numeroScad INTEGER NOT NULL,
    dataScad TEXT,
    residuo REAL DEFAULT 0,
    importo REAL DEFAULT 0,
    totaleDoc REAL DEFAULT 0,
    tipoDoc TEXT,
    dataDoc TEXT,
    serieDoc TEXT,
    numeroDoc REAL DEFAULT 0,
    flagCF TEXT,
    clienteFornitore TEXT,
    pagamento TEXT,
    flagExtra INTEGER DEFAULT 0,
    tipo TEXT,
    tipologia TEXT,
    idDoc INTEGER,
    scadenzaRif TEXT,
    numeroRif INTEGER,
    localRif INTEGER DEFAULT 0,
    dataReg TEXT,
    giornoDoc TEXT,
    PRIMARY KEY (local, serialeScad, numeroScad)
)
/
CREATE TABLE IncassiPagamenti (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    guid TEXT,
    flagCF TEXT,
    clienteFornitore TEXT,
    dataReg TEXT,
    dataDoc TEXT,
    flagExtra INTEGER DEFAULT 0,
    importoCassa1 REAL DEFAULT 0,
    importoCassa2 REAL DEFAULT 0,
    importoCassa3 REAL DEFAULT 0,
    importoCassa4 REAL DEFAULT 0,
    importoCassa5 REAL DEFAULT 0,
    importoCassa6 REAL DEFAULT 0,
    importoCassaAbbuoni REAL DEFAULT 0,
    flagInviato INTEGER DEFAULT 0,
    tipologia TEXT
)
/
