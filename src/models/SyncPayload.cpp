#include "models/SyncPayload.h"

#include "core/BoolUtils.h"
#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/OVDateUtils.h"

void SyncPayload::copy(QVariantMap& payload, const QVariantMap& row,
                       std::initializer_list<const char*> names) {
    for (const char* name : names)
        payload.insert(key(name), row.value(key(name)));
}

void SyncPayload::copyReals(QVariantMap& payload, const QVariantMap& row, std::span<const Amount> amounts) {
    for (const Amount& amount : amounts)
        payload.insert(key(amount.key), real(row, amount.key));
}

double SyncPayload::real(const QVariantMap& row, const char* name) {
    return JsonExtension(row).toDouble(key(name));
}

bool SyncPayload::flag(const QVariantMap& row, const char* name) {
    return BoolUtils::encode(row.value(key(name)), false, true).toBool();
}

QString SyncPayload::text(const QVariantMap& row, const char* name) {
    return JsonExtension(row).toStr(key(name));
}

QVariant SyncPayload::textOrNull(const QVariantMap& row, const char* name) {
    const QString value = JsonExtension(row).toNStr(key(name));
    return value.trimmed().isEmpty() ? QVariant() : QVariant(value);
}

QVariant SyncPayload::apiDate(const QVariantMap& row, const char* name, bool skipTime) {
    return OVDateUtils::encode(OVDateUtils::decode(row.value(key(name))), true, false, skipTime);
}
