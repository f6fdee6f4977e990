-- Picture flags of articles and categories.
ALTER TABLE Articoli ADD COLUMN haveImages INTEGER DEFAULT 0
/
ALTER TABLE Articoli ADD COLUMN imagesCount INTEGER DEFAULT 0
/
ALTER TABLE Categorie ADD COLUMN haveImages INTEGER DEFAULT 0
/
CREATE INDEX Images_Chiave ON Images (classe, chiave)
/
