-- Blocked parties.
ALTER TABLE ClientiFornitori ADD COLUMN locked INTEGER DEFAULT 0
/
ALTER TABLE ClientiFornitori ADD COLUMN lockedMessage TEXT
/
