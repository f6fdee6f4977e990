/*
 * Decides whether a payload may be uploaded and words the reason when it may not. While a payload
 * is being built, rowItems adds the row's name to a failed conversion, and standIn turns the
 * failure into a small map holding the id and the finished text. Later, of returns that text
 * unchanged if it finds one, and otherwise looks for amounts that are not finite. Both ways go
 * through refusalText and rowName, so the user reads the same wording.
 */
#include "models/UploadRefusal.h"

#include "core/DecimalsManager.h"
#include "core/FieldKey.h"
#include "core/JsonTypeError.h"
#include "core/JsonUtils.h"
#include "core/VariantKind.h"

#include <cmath>

namespace {
// Where a stand-in keeps its reason; no payload has the key.
const QString standInReason = QStringLiteral("_invioNonEseguito");

std::optional<QString> nonFiniteLabel(const QVariantMap& payload,
                                      std::span<const SyncPayload::Field> amounts) {
    for (const SyncPayload::Field& amount : amounts) {
        const QVariant value = payload.value(key(amount.key));
        // Only values of the Real kind are tested, for NaN and the infinities; a missing key or a
        // value of another kind passes here.
        if (VariantKind::of(value) == VariantKind::Real && !std::isfinite(value.toDouble()))
            return QString::fromUtf8(amount.label);
    }
    return std::nullopt;
}

QString refusalText(const QString& place, const QString& label) {
    return QStringLiteral("%1: valore non valido nel campo «%2», invio non eseguito").arg(place, label);
}

QString rowName(qsizetype index, const QVariantMap& row) {
    const QString descrizione = row.value(descrizioneKey).toString().trimmed();
    // The index counts from 0 and the text from 1: index 0 with the description "Pane" gives ",
    // riga 1 (Pane)", and ", riga 1" when the description is blank.
    const QString name = QStringLiteral(", riga %1").arg(index + 1);
    return descrizione.isEmpty() ? name : name + QStringLiteral(" (%1)").arg(descrizione);
}

QString labelOf(const QString& column, std::initializer_list<std::span<const SyncPayload::Field>> lists) {
    // The lists are searched in the order given, so a column present in two of them takes its
    // label from the first.
    for (const std::span<const SyncPayload::Field> fields : lists)
        for (const SyncPayload::Field& field : fields)
            if (column == QLatin1String(field.key))
                return QString::fromUtf8(field.label);
    return column;
}
} // namespace

std::optional<QString> UploadRefusal::of(const QString& record, const QVariantMap& payload,
                                         std::span<const SyncPayload::Field> amounts, const QString& rowsKey,
                                         std::span<const SyncPayload::Field> rowAmounts) {
    if (payload.contains(standInReason))
        return payload.value(standInReason).toString();
    if (const std::optional<QString> label = nonFiniteLabel(payload, amounts))
        return refusalText(record, *label);
    const QVariantList rows = payload.value(rowsKey).toList();
    for (qsizetype index = 0; index < rows.size(); ++index) {
        const QVariantMap row = rows[index].toMap();
        if (const std::optional<QString> label = nonFiniteLabel(row, rowAmounts))
            return refusalText(record + rowName(index, row), *label);
    }
    return std::nullopt;
}

QVariantMap UploadRefusal::standIn(qint64 id, const QString& record, std::exception_ptr failure,
                                   std::initializer_list<std::span<const SyncPayload::Field>> fields) {
    QString place = record;
    QString column;
    try {
        std::rethrow_exception(failure);
    } catch (const UnreadableRowValue& unreadable) {
        // UnreadableRowValue derives from JsonTypeError, so its handler has to stand first; after
        // the other one it would never run and the row's name would be lost.
        place += unreadable.rowName();
        column = unreadable.key();
    } catch (const JsonTypeError& unreadable) {
        column = unreadable.key();
    }
    return {{QStringLiteral("id"), id}, {standInReason, refusalText(place, labelOf(column, fields))}};
}

QVariantList UploadRefusal::rowItems(const QList<QVariantMap>& rows,
                                     const std::function<QVariantMap(const QVariantMap&)>& item) {
    QVariantList items;
    for (qsizetype index = 0; index < rows.size(); ++index) {
        try {
            items << item(rows[index]);
        } catch (const JsonTypeError& unreadable) {
            // Wrapped here because only this loop knows the row's position; standIn later appends
            // the name to the record's.
            throw UnreadableRowValue(unreadable, rowName(index, rows[index]));
        }
    }
    return items;
}

QString UploadRefusal::recordName(const QString& name, const QVariant& apiDate) {
    // A date that gives no instant leaves the trimmed name alone, without " del ".
    const std::optional<OVDateTime> instant = JsonUtils::toDateTime(apiDate);
    const QString trimmed = name.trimmed();
    return instant ? trimmed + QStringLiteral(" del ") + DecimalsManager::fmtDate(instant->toLocal())
                   : trimmed;
}
