-- Document types, their series and how often the device chose each type.
CREATE TABLE TipiDoc (
    codice TEXT NOT NULL PRIMARY KEY,
    descrizione TEXT,
    keyProg TEXT,
    flagLordo INTEGER DEFAULT 0,
    codiceIVA TEXT,
    causaleMag TEXT,
    flagExtra INTEGER DEFAULT 0,
    flagTrasporto INTEGER DEFAULT 0,
    flagPrimanota INTEGER DEFAULT 0,
    enabled INTEGER DEFAULT -1
)
/
CREATE TABLE TipiDocSerie (
    tipoDoc TEXT NOT NULL,
    sede TEXT,
    postazione INTEGER,
    serie TEXT
)
/
CREATE INDEX TipiDocSerie_TipoDoc ON TipiDocSerie (tipoDoc)
/
CREATE TABLE TipiDocUsed (
    tipoDoc TEXT NOT NULL PRIMARY KEY,
    used INTEGER NOT NULL DEFAULT 0
)
/
