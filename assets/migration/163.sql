-- The warehouse chosen as current on this device.
ALTER TABLE ParamsLocal ADD COLUMN magazzino TEXT
/
