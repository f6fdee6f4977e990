/*
 * Translates the server's short code for a ledger-card line into an enum value and back into a
 * readable name, both through one constant table.
 */
#include "models/SchedaContabileRecordType.h"

#include "core/JsonExtension.h"

#include <array>

namespace {
struct Kind {
    SchedaContabileRecordType::Value value;
    const char* code;
    const char* name;
};

// The entries must stand in the order of the enum, because toString uses the value as an index:
// saldoIniziale is 1 and finds the second entry. A new kind needs its entry at the same position.
constexpr std::array<Kind, 6> kinds = {{
    {SchedaContabileRecordType::normale, "", "normale"},
    {SchedaContabileRecordType::saldoIniziale, "IN", "saldoIniziale"},
    {SchedaContabileRecordType::scontriniRaggruppati, "GS", "scontriniRaggruppati"},
    {SchedaContabileRecordType::venditeMonopolioRaggruppate, "GM", "venditeMonopolioRaggruppate"},
    {SchedaContabileRecordType::saldoInizialeScontriniRaggruppati, "IS", "saldoInizialeScontriniRaggruppati"},
    {SchedaContabileRecordType::saldoInizialeVenditeMonopolioRaggruppate, "IM",
     "saldoInizialeVenditeMonopolioRaggruppate"},
}};
} // namespace

SchedaContabileRecordType SchedaContabileRecordType::fromJson(const QVariantMap& map) {
    const QString code = JsonExtension(map).toStr(QStringLiteral("recordType"));
    // The entry with the empty code is skipped, as it has no code to match; normale is reached
    // through the fallback below.
    for (const Kind& kind : kinds)
        if (*kind.code && code == QLatin1String(kind.code))
            return kind.value;
    return normale;
}

bool SchedaContabileRecordType::isSaldoIniziale() const {
    return m_value == saldoIniziale || m_value == saldoInizialeScontriniRaggruppati ||
           m_value == saldoInizialeVenditeMonopolioRaggruppate;
}

QString SchedaContabileRecordType::toString() const {
    return QStringLiteral("SchedaContabileRecordType.") + QLatin1String(kinds.at(m_value).name);
}
