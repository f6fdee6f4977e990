#pragma once

#include "core/ViewContext.h"

#include <any>
#include <optional>

// Opens the selection sheet of the type and gives the record it closed with, when it is a T.
template <typename T>
QCoro::Task<std::optional<T>> selectRecord(ViewContext& context, SelectionType type,
                                           QVariantMap additiveFilters = {}, bool isForSelect = true) {
    auto selection = context.selectPage(type, std::move(additiveFilters), isForSelect);
    const std::any result = co_await std::move(selection);
    if (const auto* record = std::any_cast<T>(&result))
        co_return *record;
    co_return std::nullopt;
}
