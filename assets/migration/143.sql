-- Article kind and bill-of-materials flag.
ALTER TABLE Articoli ADD COLUMN tipoArt TEXT
/
ALTER TABLE Articoli ADD COLUMN flagDBA INTEGER DEFAULT 0
/
