#pragma once

#include "core/SelectRecord.h"
#include "core/StringUtils.h"
#include "data/BaseModelSimple.h"
#include "data/ListModelBloc.h"
#include "models/LookupQueries.h"
#include "models/ModelRows.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <memory>
#include <optional>

// A read-only code-and-description table of the company database. `Derived` names its table
// (`table`) and the code length of its search (`codeLength`); it makes public, with using-declarations,
// the operations below that it offers.
template <typename Derived> class LookupModel : public BaseModelSimple {
public:
    using BaseModelSimple::BaseModelSimple;

    // A row of the table.
    static Derived fromJson(const QVariantMap& row) {
        Derived record;
        record.updateFromJson(row);
        return record;
    }

protected:
    static QString tableName() { return QString::fromLatin1(Derived::table); }

    static QList<Derived> readRows(const QList<QVariantMap>& rows) { return ModelRows::read<Derived>(rows); }

    // The row with that code, on the executor or else the open company database.
    static QCoro::Task<std::optional<Derived>> findByCodice(QString codice, DbExecutor* db = nullptr) {
        co_return ModelRows::first<Derived>(LookupQueries::byCodice(tableName(), codice, db));
    }

    // None for a blank code, without reading anything; otherwise findByCodice.
    static QCoro::Task<std::optional<Derived>> findByCodiceNotEmpty(QString codice,
                                                                    DbExecutor* db = nullptr) {
        if (StringUtils::isEmpty(codice))
            co_return std::nullopt;
        co_return co_await findByCodice(std::move(codice), db);
    }

    // A page by description, searched by code or description; empty without loaded parameters.
    static QCoro::Task<QList<Derived>> findModels(QString searchText, int limit = -1, int offset = -1,
                                                  DbExecutor* db = nullptr) {
        co_return readRows(
            LookupQueries::simpleList(tableName(), searchText, Derived::codeLength, limit, offset, db));
    }

    // The paged list over Derived::findModels; the filters are not used by the query.
    static std::unique_ptr<ListModelBloc<Derived>> createProvider(QVariantMap additiveFilters = {},
                                                                  bool fetchAll = false) {
        return std::make_unique<ListModelBloc<Derived>>(&LookupModel::providerQuery,
                                                        std::move(additiveFilters), fetchAll);
    }

    // The record picked from the table's selection sheet (Derived::selectionType), or none.
    static QCoro::Task<std::optional<Derived>> showSelect(ViewContext& context) {
        return selectRecord<Derived>(context, Derived::selectionType);
    }

private:
    static QCoro::Task<QList<Derived>> providerQuery(QString searchText, QVariantMap, int limit, int offset) {
        return Derived::findModels(std::move(searchText), limit, offset);
    }
};
