#pragma once

#include "models/LookupModel.h"

// VAT codes.
class CodiciIVA : public LookupModel<CodiciIVA> {
public:
    static constexpr SelectionType selectionType = SelectionType::SELECT_TYPE_CODICIIVA;
    using LookupModel::showSelect;
    static constexpr const char* table = "CodiciIVA";
    static constexpr int codeLength = 3;

    using LookupModel::createProvider;
    using LookupModel::findByCodice;
    using LookupModel::findModels;

    // The cash-register department of the code on the open company database; none when the code does
    // not exist.
    static QCoro::Task<QString> readRepartoCassa(QString codice);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    // Texts as stored or none.
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;

    // VAT rate in percent.
    double percentuale = 0;
    // Only the VAT of rows with this code enters the document totals, not their taxable amount.
    bool noImponibile = false;
    // Department of the fiscal cash register.
    QString repCassa;
};
