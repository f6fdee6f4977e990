#pragma once

#include <QDate>
#include <QJsonArray>
#include <QString>

class DbExecutor;

// The ledger card of a party of the sample company, as the ERP server sends it, built from the party's
// open items: the opening balance, then each open item's invoice and, where part of it was paid, the
// payment, oldest first. Invoices are debits of customers and credits of suppliers, as an ERP ledger has
// them; credits are negative. The same seed and day give the same payment dates.
class AccountStatement {
public:
    AccountStatement(DbExecutor& db, quint32 seed, QDate today);

    // `flagCF` "C" or "F" and the party's code; empty for a party the company does not have.
    QJsonArray lines(const QString& flagCF, const QString& codice) const;

private:
    DbExecutor& m_db;
    quint32 m_seed;
    QDate m_today;
};
