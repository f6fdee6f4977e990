-- Code-and-description lookup tables.
CREATE TABLE Zone_CF (codice TEXT NOT NULL PRIMARY KEY, descrizione TEXT)
/
CREATE TABLE Categorie_CF (codice TEXT NOT NULL PRIMARY KEY, descrizione TEXT)
/
CREATE TABLE FasceSc_CF (codice TEXT NOT NULL PRIMARY KEY, descrizione TEXT)
/
CREATE TABLE FasceSc_Art (codice TEXT NOT NULL PRIMARY KEY, descrizione TEXT)
/
CREATE TABLE Stagioni (codice TEXT NOT NULL PRIMARY KEY, descrizione TEXT)
/
CREATE TABLE Marche (codice TEXT NOT NULL PRIMARY KEY, descrizione TEXT)
/
CREATE TABLE Magazzini (codice TEXT NOT NULL PRIMARY KEY, descrizione TEXT)
/
CREATE TABLE AspEsteriori (codice TEXT NOT NULL PRIMARY KEY, descrizione TEXT)
/
CREATE TABLE Vettori (codice TEXT NOT NULL PRIMARY KEY, descrizione TEXT)
/
CREATE TABLE PosizioniArt (codice TEXT NOT NULL PRIMARY KEY, descrizione TEXT)
/
CREATE TABLE Listini (
    codice TEXT NOT NULL PRIMARY KEY,
    descrizione TEXT,
    useIVAAcquisto INTEGER DEFAULT 0
)
/
CREATE TABLE Categorie (
    codice TEXT NOT NULL PRIMARY KEY,
    descrizione TEXT,
    parent TEXT,
    gruppoMerc TEXT,
    sottogruppoMerc TEXT
)
/
CREATE TABLE CategorieLink (
    codiceArt TEXT NOT NULL,
    codiceCat TEXT NOT NULL,
    defaultCat INTEGER DEFAULT 0,
    PRIMARY KEY (codiceArt, codiceCat)
)
/
CREATE TABLE CategorieLinkEmpty (codiceArt TEXT NOT NULL PRIMARY KEY)
/
