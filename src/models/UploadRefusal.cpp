#include "models/UploadRefusal.h"

#include "core/DecimalsManager.h"
#include "core/FieldKey.h"
#include "core/JsonUtils.h"
#include "core/VariantKind.h"

#include <cmath>

namespace {
std::optional<QString> nonFiniteLabel(const QVariantMap& payload,
                                      std::span<const SyncPayload::Amount> amounts) {
    for (const SyncPayload::Amount& amount : amounts) {
        const QVariant value = payload.value(key(amount.key));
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
    const QString name = QStringLiteral(", riga %1").arg(index + 1);
    return descrizione.isEmpty() ? name : name + QStringLiteral(" (%1)").arg(descrizione);
}
} // namespace

std::optional<QString> UploadRefusal::of(const QString& record, const QVariantMap& payload,
                                         std::span<const SyncPayload::Amount> amounts, const QString& rowsKey,
                                         std::span<const SyncPayload::Amount> rowAmounts) {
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

QString UploadRefusal::recordName(const QString& name, const QVariant& apiDate) {
    const std::optional<OVDateTime> instant = JsonUtils::toDateTime(apiDate);
    const QString trimmed = name.trimmed();
    return instant ? trimmed + QStringLiteral(" del ") + DecimalsManager::fmtDate(instant->toLocal())
                   : trimmed;
}
