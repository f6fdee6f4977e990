#pragma once

#include "core/Company.h"

#include <QJsonObject>
#include <QList>
#include <optional>

// The companies configured on the device, in the user's order: the value of the preference
// "companies_list".
class CompanyList {
public:
    // A JSON object without "items" gives no list at all, which is not the same as an empty one.
    // Throws std::invalid_argument when "items" or one of its companies has the wrong kind.
    static CompanyList fromJson(const QJsonObject& json);
    QJsonObject toJson() const;

    std::optional<QList<Company>> items;
};
