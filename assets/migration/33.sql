-- Article labels waiting to be printed.
CREATE TABLE Etichette (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    codiceArticolo TEXT,
    quantita REAL DEFAULT 0,
    printed INTEGER DEFAULT 0
)
/
