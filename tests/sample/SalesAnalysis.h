#pragma once

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QString>
#include <QStringList>

class DbExecutor;

// The periodic sales analysis of the sample company, as the ERP server sends it: one line per site,
// goods group, article, customer, agent, workstation or user, named from the company's data where it
// has them. Each line sells a steady share of the company's takings every day, so the amounts grow with
// the days asked; off-the-books sales add a share on top. The same seed and days give the same figures.
class SalesAnalysis {
public:
    SalesAnalysis(DbExecutor& db, quint32 seed);

    // `kind` as the app asks it ("sedi", "gruppi_merc", "articoli", "clienti", "agenti", "postazioni",
    // "utenti"); `from` and `to` included. Empty for another kind, a reversed range or invalid days.
    QJsonArray lines(const QString& kind, const QDate& from, const QDate& to, bool extra) const;

private:
    QList<int> pick(int size, int count, const QString& kind) const;
    QStringList people(int count, const QString& kind) const;

    quint32 m_seed;
    QHash<QString, QStringList> m_names; // by kind
    QHash<QString, double> m_prices;     // the articles' list prices, by description
};
