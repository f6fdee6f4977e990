ALTER TABLE Params ADD COLUMN verificheDoc_SortByPosition INTEGER DEFAULT 0
/
