#pragma once

#include "api/ApiCommandResult.h"
#include "api/ApiModelListResult.h"
#include "core/JsonTypeError.h"
#include "core/VariantKind.h"

#include <QList>
#include <QVariantMap>

// The records of a list answer of the ERP server, each element read by T::fromJson. An element that is
// not an object, or that holds a value of the wrong kind, fails the whole answer: the result is then the
// error record of that failure, whose text is the failure's own.
template <typename T> class ApiRecordListResult : public ApiCommandResult {
public:
    QList<T> items;

    ApiRecordListResult() = default;
    explicit ApiRecordListResult(ApiCommandResult base) : ApiCommandResult(std::move(base)) {}

    static ApiRecordListResult fromList(const ApiModelListResult& answer) {
        try {
            ApiRecordListResult record{ApiCommandResult(answer)};
            for (const QVariant& element : answer.data.value_or(QVariantList()))
                record.items << T::fromJson(objectOf(element));
            return record;
        } catch (...) {
            return ApiRecordListResult(ApiCommandResult::fromError(std::current_exception()));
        }
    }

private:
    static QVariantMap objectOf(const QVariant& element) {
        if (VariantKind::of(element) != VariantKind::Map)
            throw JsonTypeError(QString(), QStringLiteral("oggetto"),
                                QString::fromLatin1(element.typeName()));
        return element.toMap();
    }
};
