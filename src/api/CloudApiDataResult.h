#pragma once

#include "api/CloudApiResult.h"

#include <QJsonValue>

// A cloud result that may carry the answer's "data"; `Derived::readData` turns that value into `Data`
// (or none), and is asked only when the answer holds the key.
template <typename Derived, typename Data> class CloudApiDataResult : public CloudApiResult {
public:
    std::optional<Data> data;

    static Derived fromJson(const QJsonObject& map) {
        Derived result;
        result.readFrom(map);
        if (map.contains(QStringLiteral("data")))
            result.data = Derived::readData(map.value(QStringLiteral("data")));
        return result;
    }

    static Derived fromFailure(const QString& text) {
        Derived result;
        result.failWith(text);
        return result;
    }

protected:
    // For data that is a record: a map gives the record, anything else none.
    static std::optional<Data> readRecord(const QJsonValue& value) {
        if (!value.isObject())
            return std::nullopt;
        return Data::fromJson(value.toObject());
    }
};
