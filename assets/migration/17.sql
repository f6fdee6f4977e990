-- Lots and serial numbers.
CREATE TABLE Lotti (
    articolo TEXT NOT NULL,
    codice TEXT NOT NULL,
    scadenza TEXT,
    dataCarico TEXT,
    esistenza REAL DEFAULT 0,
    esistenzaFisc REAL DEFAULT 0,
    costoNettoCarico REAL DEFAULT 0,
    costoLordoCarico REAL DEFAULT 0
)
/
CREATE INDEX Lotti_Articolo ON Lotti (articolo, codice)
/
ALTER TABLE Articoli ADD COLUMN lottoTipo TEXT
/
ALTER TABLE Articoli ADD COLUMN lottoAuto INTEGER DEFAULT 0
/
ALTER TABLE Articoli ADD COLUMN lottoRiordino REAL DEFAULT 1
/
ALTER TABLE DocR ADD COLUMN lotto TEXT
/
ALTER TABLE DocR ADD COLUMN lottoScadenza TEXT
/
ALTER TABLE MovArt ADD COLUMN lotto TEXT
/
ALTER TABLE MovArt ADD COLUMN lottoScadenza TEXT
/
ALTER TABLE Params ADD COLUMN gestioneLotti INTEGER DEFAULT 0
/
