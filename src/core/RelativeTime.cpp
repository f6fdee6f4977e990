/*
 * Picks the largest unit that fits the elapsed time, each count being derived from the rounded
 * count of the unit below it.
 */
#include "core/RelativeTime.h"

#include <algorithm>

namespace {
QString amount(qint64 count, const QString& one, const QString& many) {
    return count == 1 ? one : QStringLiteral("%1 %2 fa").arg(count).arg(many);
}
} // namespace

QString RelativeTime::format(const QDateTime& moment, const QDateTime& now) {
    const qint64 seconds = moment.secsTo(now);
    if (seconds < 0)
        return QStringLiteral("adesso");
    if (seconds < 45)
        return QStringLiteral("un momento fa");
    // Adding half a unit rounds to nearest: 89 seconds give 1 minute, 90 give 2.
    const qint64 minutes = (seconds + 30) / 60;
    if (minutes < 45)
        return amount(minutes, QStringLiteral("un minuto fa"), QStringLiteral("minuti"));
    const qint64 hours = (minutes + 30) / 60;
    if (hours < 24)
        return amount(hours, QStringLiteral("un'ora fa"), QStringLiteral("ore"));
    const qint64 days = (hours + 12) / 24;
    if (days < 30)
        return amount(days, QStringLiteral("un giorno fa"), QStringLiteral("giorni"));
    // Months count 30 whole days and are not rounded, so 59 days are still one month.
    const qint64 months = days / 30;
    if (months < 12)
        return amount(months, QStringLiteral("un mese fa"), QStringLiteral("mesi"));
    // From 360 to 364 days the division gives 0, which the minimum raises to one year.
    return amount(std::max<qint64>(1, days / 365), QStringLiteral("un anno fa"), QStringLiteral("anni"));
}
