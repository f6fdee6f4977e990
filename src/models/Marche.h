#pragma once

#include "models/LookupModel.h"

// Brands of articles.
class Marche : public LookupModel<Marche> {
public:
    static constexpr SelectionType selectionType = SelectionType::SELECT_TYPE_MARCA;
    using LookupModel::showSelect;
    static constexpr const char* table = "Marche";
    static constexpr int codeLength = 3;

    // None for a blank code, without reading anything.
    static QCoro::Task<std::optional<Marche>> findByCodice(QString codice) {
        return findByCodiceNotEmpty(std::move(codice));
    }
    using LookupModel::createProvider;
    using LookupModel::findModels;
};
