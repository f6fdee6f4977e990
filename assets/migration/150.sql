-- Documents copied from a server document, and sending by WhatsApp.
ALTER TABLE DocT ADD COLUMN sourceGuid TEXT
/
ALTER TABLE DocT ADD COLUMN flagSendWhatsApp INTEGER DEFAULT 0
/
