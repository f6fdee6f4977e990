-- Reference price of the minimum-margin check.
ALTER TABLE DocR ADD COLUMN prezzoRif REAL DEFAULT 0
/
ALTER TABLE ListiniPrezzi ADD COLUMN prezzoRif REAL DEFAULT 0
/
