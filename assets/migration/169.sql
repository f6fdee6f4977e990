-- Searches of the article and party lists.
CREATE INDEX Articoli_CodStrutturato ON Articoli (codStrutturato)
/
CREATE INDEX ClientiFornitori_RagSociale ON ClientiFornitori (ragSociale)
/
