-- Indexes of the lookups that documents, movements and open items make.
CREATE INDEX DocR_IdDoc ON DocR (idDoc)
/
CREATE INDEX MovArt_IdDoc ON MovArt (idDoc)
/
CREATE INDEX MovArt_Articolo ON MovArt (articolo, magazzino)
/
CREATE INDEX Scadenze_IdDoc ON Scadenze (idDoc)
/
CREATE INDEX Scadenze_ClienteFornitore ON Scadenze (flagCF, clienteFornitore)
/
CREATE INDEX DestDiverse_CliFor ON DestDiverse (fullKeyCliFor)
/
CREATE INDEX InvR_IdInv ON InvR (idInv)
/
