-- Customers created on the device were stored still marked new once the server had taken them; each such
-- row was written only after the server's acceptance, so it is a stored customer.
UPDATE ClientiFornitori SET flagNew = 0 WHERE flagNew = -1
/
