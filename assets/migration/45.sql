-- Cash shifts; documents and cash-ins belong to one.
CREATE TABLE Turni (
    id INTEGER PRIMARY KEY,
    inizio TEXT,
    fine TEXT,
    flagInviato INTEGER DEFAULT 0
)
/
ALTER TABLE DocT ADD COLUMN turno INTEGER DEFAULT 1
/
ALTER TABLE IncassiPagamenti ADD COLUMN turno INTEGER DEFAULT 1
/
