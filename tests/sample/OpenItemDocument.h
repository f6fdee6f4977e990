#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

class DbExecutor;

// The invoices behind the open items of the sample company, as the ERP server sends a document: the
// open item's header (type, number, date, party, payment) and a few of the company's articles at the
// party's price list, whose amounts with VAT add up to the open item's document total. The same seed
// gives the same rows.
class OpenItemDocument {
public:
    OpenItemDocument(DbExecutor& db, quint32 seed);

    // Every open item's document, by the open item's serial.
    QHash<QString, QJsonObject> all() const;

private:
    struct Article {
        QString codice;
        QString descrizione;
        QString codStrutturato;
        QString unitaMisura;
        QString lottoTipo;
        QString codiceIVA;
        QString ivaDescrizione;
        QString repCassa;
        int aliquota = 0;
        qint64 prezzo = 0; // cents
        qint64 gross() const { return prezzo * (100 + aliquota) / 100; }
    };
    struct Line {
        const Article* article;
        qint64 quantita;
        qint64 prezzo; // cents
    };

    // The total with VAT of lines in cents, as a document works it out: the VAT of each code on the sum of
    // its lines, rounded half away from zero. Counts in `halves` the codes whose VAT falls on half a cent,
    // where the rounding of decimal amounts is not to be trusted.
    static qint64 totalWithVat(const QList<Line>& lines, int& halves);
    QJsonObject document(const QString& seriale, const QList<QVariantMap>& instalments) const;
    QList<Line> lines(const QString& seriale, const QString& listino, qint64 totale) const;
    static QJsonObject rowJson(int number, const Line& line, const QString& listino);

    DbExecutor& m_db;
    quint32 m_seed;
    QHash<QString, QList<Article>> m_articles; // by price list, cheapest with VAT first
};
