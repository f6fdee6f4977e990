-- Goods verification: headers, lines and lots.
CREATE TABLE VerificheDoc (
    guid TEXT NOT NULL PRIMARY KEY,
    stato TEXT,
    tipoDoc TEXT,
    tipoDocDescr TEXT,
    dataDoc TEXT,
    serieDoc TEXT,
    numeroDoc REAL DEFAULT 0,
    ragSociale TEXT,
    takeAt TEXT,
    createdAt TEXT,
    sentAt TEXT,
    pesoLordo REAL DEFAULT 0,
    volume REAL DEFAULT 0,
    colli INTEGER DEFAULT 0,
    noteInterne TEXT,
    aspEsteriore TEXT,
    aspEsterioreDescr TEXT,
    vettore TEXT,
    shippingId TEXT,
    idDoc INTEGER
)
/
CREATE TABLE VerificheDocDetail (
    guid TEXT NOT NULL PRIMARY KEY,
    guidVer TEXT NOT NULL REFERENCES VerificheDoc (guid) ON DELETE CASCADE,
    barcode TEXT,
    articolo TEXT,
    note TEXT,
    quantita REAL DEFAULT 0,
    qtaRilevata REAL DEFAULT 0,
    stato TEXT,
    isConfezione INTEGER DEFAULT 0
)
/
CREATE INDEX VerificheDocDetail_GuidVer ON VerificheDocDetail (guidVer)
/
CREATE TABLE VerificheDocLotti (
    guid TEXT NOT NULL PRIMARY KEY,
    guidDetail TEXT NOT NULL REFERENCES VerificheDocDetail (guid) ON DELETE CASCADE,
    lottoSeriale TEXT,
    scadenza TEXT,
    quantita REAL DEFAULT 0,
    qtaRilevata REAL DEFAULT 0
)
/
CREATE INDEX VerificheDocLotti_GuidDetail ON VerificheDocLotti (guidDetail)
/
