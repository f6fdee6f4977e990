#pragma once

#include "models/LookupModel.h"

// Discount bands of customers and suppliers.
class FasceScontoCF : public LookupModel<FasceScontoCF> {
public:
    static constexpr const char* table = "FasceSc_CF";
    static constexpr int codeLength = 3;

    using LookupModel::createProvider;
    using LookupModel::findModels;
};
