/*
 * Reads and writes the list of companies, leaving each entry to Company and keeping their order.
 * One bad entry throws, so the caller gets either the whole list or none of it.
 */
#include "core/CompanyList.h"

#include <QJsonArray>
#include <stdexcept>

namespace {
[[noreturn]] void wrongListKind() {
    throw std::invalid_argument("CompanyList: \"items\" has the wrong kind");
}
} // namespace

CompanyList CompanyList::fromJson(const QJsonObject& json) {
    CompanyList list;
    const QJsonValue items = json.value(QStringLiteral("items"));
    if (items.isUndefined() || items.isNull())
        return list;
    if (!items.isArray())
        wrongListKind();
    // Created before the loop, so that an empty array gives an empty list and not a missing one.
    list.items.emplace();
    for (const QJsonValue& item : items.toArray()) {
        if (!item.isObject())
            wrongListKind();
        list.items->append(Company::fromJson(item.toObject()));
    }
    return list;
}

QJsonObject CompanyList::toJson() const {
    // A missing list is written as null, which fromJson() reads back as missing.
    if (!items)
        return QJsonObject{{QStringLiteral("items"), QJsonValue()}};
    QJsonArray array;
    for (const Company& company : *items)
        array.append(company.toJson());
    return QJsonObject{{QStringLiteral("items"), array}};
}
