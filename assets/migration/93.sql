-- A VAT code for the whole document.
ALTER TABLE DocT ADD COLUMN codiceIVA TEXT
/
