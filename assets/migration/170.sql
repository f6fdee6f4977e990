-- Why the last upload of a cash-in or payment, and of a cash shift, did not go ("Ok" once sent).
ALTER TABLE IncassiPagamenti ADD COLUMN sendResult TEXT
/
ALTER TABLE Turni ADD COLUMN sendResult TEXT
/
