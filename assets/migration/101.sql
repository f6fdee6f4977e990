-- Cash-ins in transport-document mode and destinations of open items.
ALTER TABLE Scadenze ADD COLUMN isDDT INTEGER DEFAULT 0
/
ALTER TABLE Scadenze ADD COLUMN destinazione TEXT
/
ALTER TABLE IncassiPagamenti ADD COLUMN flagAnticipo INTEGER DEFAULT 0
/
ALTER TABLE IncassiPagamenti ADD COLUMN isDDT INTEGER DEFAULT 0
/
