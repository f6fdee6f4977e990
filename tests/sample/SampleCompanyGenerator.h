#pragma once

#include "SampleVocabulary.h"

#include <QDate>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class DbExecutor;

// Fills a company database, as the ERP server sends it, with a plausible Italian wholesaler: articles
// with five-digit codes (some with lots, serial numbers, packs, pictures; the clothing in models of
// sizes and colours, one article per size and colour), customers and suppliers with destinations,
// contacts, open items (some partly paid) and balances, banks that take transfers, price lists,
// contracts, offers, stock balances in two warehouses, document types and series with their counters.
// The same seed and day give the same rows; dates are relative to the day.
class SampleCompanyGenerator {
public:
    struct Options {
        quint32 seed = 1;
        int articoli = 2000;
        int clienti = 160;
        int fornitori = 40;
        QDate today = QDate::currentDate();
    };

    static constexpr const char* aziendaName = "Demo S.r.l.";
    static constexpr const char* agenteName = "Marco Colombo"; // the agent of every device

    SampleCompanyGenerator(DbExecutor& db, Options options);
    void generate();

    // The parameters row of a device that connects to the company: every right, the cash registers,
    // lots, packs, sizes and colours (with their pages) and the balances of customers and suppliers on.
    static QVariantMap paramsRow(const QString& deviceId, const QString& pin, const QDate& today);

private:
    void lookups();
    void documentTypes();
    void categories();
    void suppliers();
    void customers();
    void party(const QString& flagCF, int number, const QString& ragSociale);
    void destinations(const QString& fullKey, const QString& codice);
    void openItems(const QString& flagCF, const QString& codice, const QString& pagamento);
    void contacts();
    // The template an article is generated from, before it is written with its barcodes, prices and stock.
    struct ArticleTemplate {
        const SampleVocabulary::ProductFamily* family;
        int noun;
        QString brand;
        QString descrizione;
        QString codStrutturato;
        double prezzo;
        QVariant taglia, colore, stagione;
    };

    void articles();
    void article(int number, const SampleVocabulary::ProductFamily& family);
    // A model of sizes and colours from `first` on, one article each, as many as the company still takes;
    // gives their number.
    int model(int first, const SampleVocabulary::ProductFamily& family);
    void insertArticle(int number, const ArticleTemplate& articleTemplate);
    // The description, told apart by the brand's name when another article has it.
    QString uniqueDescription(const QString& descrizione, const QString& brand);
    void stock(const QString& codice, const QString& lottoTipo, double costo);
    void contracts();
    void offers();

    QString dateTime(int daysFromToday) const;
    QString date(int daysFromToday) const;
    double price(double min, double max);
    QString digits(int count);
    int between(int min, int max) { return int(m_random.bounded(min, max + 1)); }
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }

    DbExecutor& m_db;
    Options m_options;
    QRandomGenerator m_random;
    QStringList m_articleCodes;
    QHash<QString, double> m_prices; // list price of each article
    QSet<QString> m_descriptions;
    int m_nextSerialeScad = 1;
    int m_nextNumeroDoc = 1;
    int m_nextImageId = 1;
};
