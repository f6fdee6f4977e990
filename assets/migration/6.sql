-- Warehouse reasons, stock movements and stock balances.
CREATE TABLE CausaliMag (
    codice TEXT NOT NULL PRIMARY KEY,
    descrizione TEXT,
    flagCF TEXT,
    flagEsi TEXT,
    flagDisp TEXT,
    flagOrd TEXT,
    flagImp TEXT,
    tipoMov TEXT,
    tipoSaldo TEXT,
    tipoOper INTEGER DEFAULT 0
)
/
CREATE TABLE MovArt (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    classe TEXT,
    tipoSaldo TEXT,
    tipoMov TEXT,
    tipoOper INTEGER DEFAULT 0,
    data TEXT,
    tipoDoc TEXT,
    serie TEXT,
    numero REAL DEFAULT 0,
    flagCF TEXT,
    clienteFornitore TEXT,
    clienteFornitoreKey TEXT,
    causaleMag TEXT,
    quantita REAL DEFAULT 0,
    prezzoNetto REAL DEFAULT 0,
    prezzoLordo REAL DEFAULT 0,
    sconto1 REAL DEFAULT 0,
    sconto2 REAL DEFAULT 0,
    sconto3 REAL DEFAULT 0,
    scontoPiede REAL DEFAULT 0,
    valoreNetto REAL DEFAULT 0,
    valoreLordo REAL DEFAULT 0,
    rigaNetto REAL DEFAULT 0,
    rigaLordo REAL DEFAULT 0,
    flagExtra INTEGER DEFAULT 0,
    giorno TEXT,
    idDoc INTEGER,
    articolo TEXT,
    codiceIVA TEXT,
    percentualeIVA REAL DEFAULT 0,
    magazzino TEXT
)
/
CREATE TABLE SaldiMag (
    articolo TEXT NOT NULL,
    magazzino TEXT NOT NULL,
    esistenza REAL DEFAULT 0,
    esistenzaFisc REAL DEFAULT 0,
    disponibilita REAL DEFAULT 0,
    disponibilitaFisc REAL DEFAULT 0,
    ordinato REAL DEFAULT 0,
    impegnato REAL DEFAULT 0,
    scortaMin REAL DEFAULT 0,
    scortaMax REAL DEFAULT 0,
    PRIMARY KEY (articolo, magazzino)
)
/
