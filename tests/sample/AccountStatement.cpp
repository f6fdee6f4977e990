/*
 * Turns the open items of one party into a dated list of debits and credits. One query gathers
 * each document with what was paid of it; a loop then adds the document's movement and, if
 * something was paid, a second one whose date is drawn from the seed and the document's serial.
 * The movements are sorted by registration date and an opening line of zero goes in front. Amounts
 * carry a sign and sit under either "dare" or "avere", so key and sign have to change together.
 */
#include "AccountStatement.h"

#include "data/DbExecutor.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace {
QString isoDay(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00");
}

// Rounds to whole cents, so that a residue such as 0.000001 left by summing doubles becomes 0 and
// does not count as a payment.
double rounded(double amount) {
    return std::round(amount * 100) / 100;
}
} // namespace

AccountStatement::AccountStatement(DbExecutor& db, quint32 seed, QDate today)
    : m_db(db), m_seed(seed), m_today(today) {}

QJsonArray AccountStatement::lines(const QString& flagCF, const QString& codice) const {
    if (!m_db.selectFirst(QStringLiteral("SELECT 1 FROM ClientiFornitori WHERE flagCF = ? AND codice = ?"),
                          {flagCF, codice}))
        return {};
    const bool customer = flagCF == QLatin1String("C");
    // A customer's invoice is a debit and its payment a credit; a supplier's the other way round.
    const double invoiceSign = customer ? 1 : -1;
    const QString debit = QStringLiteral("dare");
    const QString credit = QStringLiteral("avere");
    // What was paid of each document, positive though a supplier's open items are negative.
    const auto items = m_db.select(
        QStringLiteral(
            "SELECT S.serialeScad, S.tipoDoc, S.dataDoc, S.dataReg, S.serieDoc, S.numeroDoc, "
            "S.totaleDoc, TOTAL(ABS(S.importo - S.residuo)) AS pagato, P.descrizione AS pagamentoDesc, "
            "COALESCE(T.descrizione, 'Fattura di acquisto') AS causaleDesc "
            "FROM Scadenze S LEFT JOIN Pagamenti P ON P.codice = S.pagamento "
            "LEFT JOIN TipiDoc T ON T.codice = S.tipoDoc "
            "WHERE S.flagCF = ? AND S.clienteFornitore = ? "
            "GROUP BY S.serialeScad ORDER BY S.dataReg, S.serialeScad"),
        {flagCF, codice});

    QList<QJsonObject> movements;
    for (const auto& item : items) {
        const QString seriale = item.value(QStringLiteral("serialeScad")).toString();
        const QDate registered =
            QDate::fromString(item.value(QStringLiteral("dataReg")).toString().left(10), Qt::ISODate);
        const QString pagamentoDesc = item.value(QStringLiteral("pagamentoDesc")).toString();
        const double totale = item.value(QStringLiteral("totaleDoc")).toDouble();
        // The last key is chosen at run time: a total of 100 goes out as "dare" 100 for a customer
        // and as "avere" -100 for a supplier.
        movements.append(
            {{"serialeDoc", seriale},
             {"dataReg", isoDay(registered)},
             {"dataDoc", isoDay(QDate::fromString(item.value("dataDoc").toString().left(10), Qt::ISODate))},
             {"causale", item.value(QStringLiteral("tipoDoc")).toString()},
             {"causaleDesc", item.value(QStringLiteral("causaleDesc")).toString()},
             {"serieDoc", item.value(QStringLiteral("serieDoc")).toString()},
             {"numeroDoc", item.value(QStringLiteral("numeroDoc")).toDouble()},
             {"pagamentoDesc", pagamentoDesc},
             {"tipologia", "N"},
             {invoiceSign > 0 ? debit : credit, invoiceSign * totale}});
        const double pagato = rounded(item.value(QStringLiteral("pagato")).toDouble());
        if (pagato <= 0)
            continue;
        // Seeding with the serial gives each document its own draw, which does not shift when
        // other documents are added.
        QRandomGenerator random({m_seed, quint32(qHash(seriale))});
        // bounded() excludes its upper end, hence the added 1: a document registered 10 days ago
        // gets an offset of 1 to 10. The floor of 1 keeps the range from being empty for a
        // document registered today.
        const qint64 since = std::max<qint64>(1, registered.daysTo(m_today));
        const QDate paid = registered.addDays(random.bounded(1, int(since) + 1));
        movements.append({{"dataReg", isoDay(paid)},
                          {"causale", customer ? "IN" : "PA"},
                          {"causaleDesc", customer ? "Incasso da cliente" : "Pagamento a fornitore"},
                          {"pagamentoDesc", pagamentoDesc},
                          {"tipologia", "N"},
                          {invoiceSign > 0 ? credit : debit, -invoiceSign * pagato}});
    }
    // ISO dates sort as text in calendar order. The stable sort leaves movements of the same day
    // in the order they were added.
    std::stable_sort(movements.begin(), movements.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("dataReg")).toString() < b.value(QStringLiteral("dataReg")).toString();
    });

    // What was owed before the first of these documents had been settled.
    const QDate opening =
        items.isEmpty()
            ? QDate(m_today.year(), 1, 1)
            : QDate::fromString(movements.first().value("dataReg").toString().left(10), Qt::ISODate);
    QJsonArray lines{QJsonObject{{"recordType", "IN"},
                                 {"dataReg", isoDay(QDate(opening.year(), 1, 1))},
                                 {"causaleDesc", "Saldo iniziale"},
                                 {"dare", 0},
                                 {"avere", 0}}};
    for (const QJsonObject& movement : movements)
        lines.append(movement);
    return lines;
}
