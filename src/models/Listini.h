#pragma once

#include "models/LookupModel.h"

// Price lists.
class Listini : public LookupModel<Listini> {
public:
    static constexpr SelectionType selectionType = SelectionType::SELECT_TYPE_LISTINI;
    using LookupModel::showSelect;
    static constexpr const char* table = "Listini";
    static constexpr int codeLength = 3;

    using LookupModel::findByCodice;
    // With an executor the list is read in it (the price rows of an article read all lists in their own
    // read).
    using LookupModel::createProvider;
    using LookupModel::findModels;

    // The two lists the server calculates: "UCA" (last purchase cost) and "UPZ" (each customer's last
    // price). The comparison is exact.
    static bool isAutoCalc(const QString& codice);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    // Also `useIVAAcquisto`, true only for -1.
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;

    // The list's prices use the VAT rate of the purchase VAT code.
    bool useIVAAcquisto = false;
};
