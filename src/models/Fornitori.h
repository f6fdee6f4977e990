/*
 * Gives the list of suppliers by calling the shared ClientiFornitori provider with the party kind
 * fixed to "F".
 */
#pragma once

#include "data/ListModelBloc.h"
#include "models/ClientiFornitori.h"

#include <QVariantMap>
#include <memory>

// The suppliers of the party lists.
class Fornitori {
public:
    static std::unique_ptr<ListModelBloc<ClientiFornitori>> createProvider(QVariantMap additiveFilters = {}) {
        return ClientiFornitori::createProvider(QStringLiteral("F"), std::move(additiveFilters));
    }
};
