-- Scans look articles up by barcode.
CREATE INDEX Barcodes_Barcode ON Barcodes (barcode)
/
