#pragma once

#include "models/LookupModel.h"

// Warehouses. The drawer's picker lists them all: the list takes no page by default.
class Magazzini : public LookupModel<Magazzini> {
public:
    static constexpr const char* table = "Magazzini";
    static constexpr int codeLength = 3;

    using LookupModel::createProvider;
    using LookupModel::findModels;

    // Whether a warehouse has that code; false for a blank code, without reading anything.
    static QCoro::Task<bool> exist(QString codice);
};
