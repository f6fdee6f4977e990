-- Article pictures on the server and the files kept on the device.
CREATE TABLE Images (
    id INTEGER PRIMARY KEY,
    classe TEXT,
    chiave TEXT,
    isMain INTEGER DEFAULT 0,
    indice INTEGER DEFAULT 1,
    rv TEXT
)
/
CREATE TABLE ImagesCache (
    id INTEGER NOT NULL,
    rv TEXT,
    imageType TEXT NOT NULL DEFAULT 'N',
    UNIQUE (id, imageType)
)
/
