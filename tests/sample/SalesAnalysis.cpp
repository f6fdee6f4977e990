/*
 * Works out invented but repeatable sales figures for a kind of line and a range of days. The
 * constructor reads or draws the names of each kind once and keeps them, so the database is not
 * used again afterwards. lines() then shares the takings of the days among the names by weight.
 * Random numbers come from generators seeded with the seed, the kind and, where needed, the line
 * and the days, so no call depends on the calls made before it.
 */
#include "SalesAnalysis.h"

#include "SampleCompanyGenerator.h"
#include "SampleVocabulary.h"
#include "data/DbExecutor.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <cmath>

namespace {
// The takings of one day for all the lines of a kind together; each kind splits the same sum in
// its own way.
constexpr double takingsPerDay = 7500;

// Meant for queries with a single column, as only the first value of each row is taken.
QStringList column(DbExecutor& db, const QString& sql) {
    QStringList values;
    for (const auto& row : db.select(sql))
        values << row.first().toString();
    return values;
}

double roundedFigure(double amount) {
    return std::round(amount * 100) / 100;
}

// generateDouble() stays below 1, so the result starts at min and does not go beyond max.
double between(QRandomGenerator& random, double min, double max) {
    return min + (max - min) * random.generateDouble();
}

// qHash() without a seed argument uses 0, so the same text gives the same number in every run; the
// generators below take 32-bit seeds.
quint32 hashed(const QString& text) {
    return quint32(qHash(text));
}
} // namespace

SalesAnalysis::SalesAnalysis(DbExecutor& db, quint32 seed) : m_seed(seed) {
    m_names.insert(QStringLiteral("sedi"),
                   column(db, QStringLiteral("SELECT descrizione FROM Magazzini ORDER BY codice")));
    m_names.insert(
        QStringLiteral("gruppi_merc"),
        column(db, QStringLiteral("SELECT descrizione FROM Categorie WHERE parent IS NULL ORDER BY codice")));
    // The sizes and colours of a model share its description: one line for the model.
    const auto articles = db.select(
        QStringLiteral("SELECT A.descrizione, MIN(P.prezzo) AS prezzo FROM Articoli A JOIN ListiniPrezzi P "
                       "ON P.codiceArticolo = A.codice AND P.listino = 'L01' GROUP BY A.descrizione "
                       "ORDER BY MIN(A.codice)"));
    // With fewer than 36 models pick() returns them all. The query's ORDER BY matters, because
    // pick() chooses positions and not names.
    for (const int i : pick(int(articles.size()), 36, QStringLiteral("articoli"))) {
        const QString descrizione = articles.at(i).value(QStringLiteral("descrizione")).toString();
        m_names[QStringLiteral("articoli")] << descrizione;
        m_prices.insert(descrizione, articles.at(i).value(QStringLiteral("prezzo")).toDouble());
    }
    const QStringList clienti = column(
        db, QStringLiteral("SELECT ragSociale FROM ClientiFornitori WHERE flagCF = 'C' ORDER BY codice"));
    for (const int i : pick(int(clienti.size()), 24, QStringLiteral("clienti")))
        m_names[QStringLiteral("clienti")] << clienti.at(i);
    // The devices' own agent among them.
    m_names.insert(QStringLiteral("agenti"),
                   QStringList{QString::fromLatin1(SampleCompanyGenerator::agenteName)} +
                       people(3, QStringLiteral("agenti")));
    m_names.insert(QStringLiteral("postazioni"), SampleVocabulary::tills());
    m_names.insert(QStringLiteral("utenti"), people(5, QStringLiteral("utenti")));
}

QJsonArray SalesAnalysis::lines(const QString& kind, const QDate& from, const QDate& to, bool extra) const {
    const QStringList names = m_names.value(kind);
    if (!from.isValid() || !to.isValid() || from > to || names.isEmpty())
        return {};
    // Both ends count: from the 1st to the 7th is 6 days apart and 7 days long.
    const qint64 days = from.daysTo(to) + 1;
    // What each line is (its share of the takings, margin, ticket and off-the-books part) holds for every
    // period; how it went varies with the period.
    struct Traits {
        double weight, costRatio, ticket, extraShare;
    };
    QList<Traits> traits;
    double totalWeight = 0;
    for (int i = 0; i < names.size(); ++i) {
        // The days are left out of this seed, so a line keeps its traits whatever period is asked.
        // The draws are taken in a fixed order, and a new one put between them would change those
        // after it.
        QRandomGenerator random({m_seed, hashed(kind), quint32(i)});
        // Squaring spreads the weights from 0.09 to 1, so that a few lines stand out.
        double weight = std::pow(between(random, 0.3, 1.0), 2);
        const double costRatio = between(random, 0.55, 0.78);
        double ticket =
            kind == QLatin1String("clienti") ? between(random, 150, 900) : between(random, 18, 95);
        // An article sells a few pieces a day at its list price, a few at a time.
        if (const auto price = m_prices.constFind(names.at(i));
            kind == QLatin1String("articoli") && price != m_prices.cend()) {
            // Weights count only against their sum. An article at 10.00 that sells 5 pieces weighs
            // 50.
            weight = *price * between(random, 2, 10);
            ticket = *price * std::round(between(random, 1, 4));
        }
        traits << Traits{weight, costRatio, ticket, between(random, 0.05, 0.14)};
        totalWeight += weight;
    }
    QJsonArray lines;
    for (int i = 0; i < names.size(); ++i) {
        const Traits& line = traits.at(i);
        // The days are part of this seed, so another range varies differently while the same one
        // repeats its figures.
        QRandomGenerator period(
            {m_seed, hashed(kind), quint32(i), quint32(from.toJulianDay()), quint32(to.toJulianDay())});
        // A line with a tenth of the total weight gets 7500 over ten days, before the variation of
        // up to 15% either way.
        double venduto = roundedFigure(takingsPerDay * line.weight / totalWeight * double(days) *
                                       between(period, 0.85, 1.15));
        double costo = roundedFigure(venduto * line.costRatio);
        // At least one sale, as the average below divides by the count.
        qint64 count = std::max<qint64>(1, std::llround(venduto / line.ticket));
        // Count, cost and sales grow by the same share, so the margin ratio holds: with a share of
        // 0.10, 100 sales become 110.
        if (extra) {
            count += std::llround(double(count) * line.extraShare);
            costo = roundedFigure(costo * (1 + line.extraShare));
            venduto = roundedFigure(venduto * (1 + line.extraShare));
        }
        lines.append(QJsonObject{{"description", names.at(i)},
                                 {"venduto", venduto},
                                 {"costo", costo},
                                 {"count", count},
                                 {"ricavo", roundedFigure(venduto - costo)},
                                 {"media", venduto / double(count)}});
    }
    return lines;
}

// `count` of the indexes below `size`, the same for the same seed.
QList<int> SalesAnalysis::pick(int size, int count, const QString& kind) const {
    QList<int> left;
    for (int i = 0; i < size; ++i)
        left << i;
    QList<int> picked;
    QRandomGenerator random({m_seed, hashed(kind)});
    // Taking each index out of the list keeps it from being picked twice; a count above the size
    // ends with all of them, in random order.
    while (picked.size() < count && !left.isEmpty())
        picked << left.takeAt(int(random.bounded(quint32(left.size()))));
    return picked;
}

// Names already drawn are skipped, and so is the devices' own agent, whom the constructor puts
// first among the agents itself. The vocabulary has to offer at least `count` other names, or the
// loop does not end.
QStringList SalesAnalysis::people(int count, const QString& kind) const {
    QRandomGenerator random({m_seed, hashed(kind)});
    QStringList names;
    while (names.size() < count) {
        const QString name = SampleVocabulary::pick(random, SampleVocabulary::firstNames()) +
                             QLatin1Char(' ') + SampleVocabulary::pick(random, SampleVocabulary::surnames());
        if (!names.contains(name) && name != QLatin1String(SampleCompanyGenerator::agenteName))
            names << name;
    }
    return names;
}
