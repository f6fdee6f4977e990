-- Price resolution looks contracts and offers up by article.
CREATE INDEX ContrattiCF_Articolo ON ContrattiCF (codiceArticolo)
/
CREATE INDEX Offerte_Articolo ON Offerte (codiceArticolo)
/
