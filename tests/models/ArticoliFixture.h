#pragma once

#include "MasterDataFixture.h"
#include "core/OVDateTime.h"

#include <QString>
#include <QVariantMap>

// A company database with the tables that articles and their prices read, and helpers that write rows
// with sensible defaults (the given columns win).
class ArticoliFixture : public MasterDataFixture {
protected:
    // The pricing day of the tests.
    static OVDateTime marzo15() { return OVDateTime::local(2024, 3, 15, 10, 30); }

    // This device's parameters with the rights given as a JSON object, loaded as the current ones.
    void loadParamsWithRights(const QVariantMap& rights, const QVariantMap& columns = {});

    void addIva(const QString& codice, double percentuale);
    void addListino(const QString& codice, const QString& descrizione, bool useIVAAcquisto = false);
    void addArticolo(const QString& codice, const QVariantMap& columns = {});
    void addPrezzo(const QString& articolo, const QString& listino, double prezzo,
                   const QVariantMap& columns = {});
    // A customer contract valid through 2024 for every party.
    void addContratto(const QVariantMap& columns);
    // An offer valid through 2024 for every article.
    void addOfferta(const QVariantMap& columns);
    void addParty(const QString& fullKey, const QVariantMap& columns = {});
};
