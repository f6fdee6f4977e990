#pragma once

#include <QString>
#include <QVariantMap>

// The kind of a ledger-card line, from the server's "recordType" code. Three kinds open the card with
// a balance brought forward.
class SchedaContabileRecordType {
public:
    enum Value {
        normale,
        saldoIniziale,
        scontriniRaggruppati,
        venditeMonopolioRaggruppate,
        saldoInizialeScontriniRaggruppati,
        saldoInizialeVenditeMonopolioRaggruppate,
    };

    constexpr SchedaContabileRecordType(Value value = normale) : m_value(value) {}

    // "IN", "GS", "GM", "IS", "IM"; a missing key or any other code is `normale`. A value that is not
    // a text (or an integer) throws JsonTypeError.
    static SchedaContabileRecordType fromJson(const QVariantMap& map);

    Value value() const { return m_value; }
    bool isSaldoIniziale() const;
    // "SchedaContabileRecordType." followed by the name.
    QString toString() const;

    bool operator==(const SchedaContabileRecordType& other) const = default;

private:
    Value m_value;
};
