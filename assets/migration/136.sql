-- Kind of party record and unsold-goods days.
ALTER TABLE ClientiFornitori ADD COLUMN tipoAnagrafica TEXT
/
ALTER TABLE ClientiFornitori ADD COLUMN giorniInvenduto INTEGER DEFAULT 0
/
