-- Print models of the server.
CREATE TABLE Reports (
    id INTEGER PRIMARY KEY,
    descrizione TEXT,
    classe TEXT
)
/
