#pragma once

#include "models/LookupModel.h"

// Seasons of articles.
class Stagioni : public LookupModel<Stagioni> {
public:
    static constexpr SelectionType selectionType = SelectionType::SELECT_TYPE_STAGIONE;
    using LookupModel::showSelect;
    static constexpr const char* table = "Stagioni";
    static constexpr int codeLength = 3;

    // None for a blank code, without reading anything.
    static QCoro::Task<std::optional<Stagioni>> findByCodice(QString codice) {
        return findByCodiceNotEmpty(std::move(codice));
    }
    using LookupModel::createProvider;
    using LookupModel::findModels;
};
