/*
 * Fixes the party kind of the ClientiFornitori list to "C", so that callers pass only their
 * additional filters.
 */
#pragma once

#include "data/ListModelBloc.h"
#include "models/ClientiFornitori.h"

#include <QVariantMap>
#include <memory>

// The customers of the party lists.
class Clienti {
public:
    static std::unique_ptr<ListModelBloc<ClientiFornitori>> createProvider(QVariantMap additiveFilters = {}) {
        return ClientiFornitori::createProvider(QStringLiteral("C"), std::move(additiveFilters));
    }
};
