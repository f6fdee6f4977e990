-- Articles, their barcodes and price lists.
CREATE TABLE Articoli (
    codice TEXT NOT NULL PRIMARY KEY,
    enabled INTEGER DEFAULT -1,
    descrizione TEXT,
    codStrutturato TEXT,
    unitaMisura TEXT,
    fasciaSconto TEXT,
    fornitore TEXT,
    marca TEXT,
    posizione TEXT,
    attributo1 TEXT,
    attributo2 TEXT,
    attributo3 TEXT,
    inventario TEXT,
    codiceIVA TEXT,
    codiceIVAAcquisto TEXT,
    barcodeDef TEXT,
    gruppoMerc TEXT,
    sottogruppoMerc TEXT,
    stagione TEXT,
    anno INTEGER,
    taglia TEXT,
    colore TEXT,
    informativa TEXT,
    unitaMisura2 TEXT,
    fattoreConv REAL DEFAULT 1
)
/
CREATE TABLE Barcodes (
    codiceArticolo TEXT NOT NULL,
    barcode TEXT NOT NULL,
    isGeV INTEGER DEFAULT 0,
    qtaConf REAL DEFAULT 1,
    prezzoConf REAL DEFAULT 0,
    PRIMARY KEY (codiceArticolo, barcode)
)
/
CREATE TABLE ListiniPrezzi (
    codiceArticolo TEXT,
    listino TEXT,
    data TEXT,
    prezzo REAL DEFAULT 0,
    sconto1 REAL DEFAULT 0,
    sconto2 REAL DEFAULT 0,
    sconto3 REAL DEFAULT 0,
    clienteFornitoreKey TEXT NOT NULL DEFAULT '',
    scontoPiede REAL DEFAULT 0,
    omaggioImponibile INTEGER DEFAULT 0
)
/
CREATE UNIQUE INDEX ListiniPrezzi_Key ON ListiniPrezzi (codiceArticolo, listino, clienteFornitoreKey)
/
