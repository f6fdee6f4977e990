#pragma once

#include "data/BaseModel.h"

#include <QString>

// A code-and-description record of a lookup table. Lookups are only read on the device.
class BaseModelSimple : public BaseModel {
public:
    BaseModelSimple() = default;
    BaseModelSimple(QString codice, QString descrizione)
        : codice(std::move(codice)), descrizione(std::move(descrizione)) {}

    // Code and description as text, the empty text when missing.
    static BaseModelSimple fromJson(const QVariantMap& map);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return false; }

    QString toString() const { return descrizione.isNull() ? QStringLiteral("") : descrizione; }

    QString codice;
    QString descrizione;
};
