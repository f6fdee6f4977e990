-- Party balances on screen and defaults of new articles.
ALTER TABLE Params ADD COLUMN showSaldiCF TEXT
/
ALTER TABLE Params ADD COLUMN articoliUMDef TEXT
/
ALTER TABLE Params ADD COLUMN articoliIVADef TEXT
/
