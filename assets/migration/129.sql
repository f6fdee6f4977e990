ALTER TABLE Params ADD COLUMN shippyProToken TEXT
/
