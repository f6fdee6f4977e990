/*
 * Ties the generic lookup model to table Categorie_CF with codes of three characters;
 * ClientiFornitori uses it to turn a party's category code into a description.
 */
#pragma once

#include "models/LookupModel.h"

// Categories of customers and suppliers.
class CategorieCF : public LookupModel<CategorieCF> {
public:
    static constexpr SelectionType selectionType = SelectionType::SELECT_TYPE_CATEGORIE_CF;
    using LookupModel::showSelect;
    static constexpr const char* table = "Categorie_CF";
    static constexpr int codeLength = 3;

    using LookupModel::createProvider;
    using LookupModel::findByCodice;
    using LookupModel::findModels;
};
