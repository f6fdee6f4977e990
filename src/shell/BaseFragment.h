#pragma once

#include <QPointer>
#include <QVariantMap>
#include <optional>

class ScaffoldBloc;

// What whoever shows a screen tells it: whether it lives inside a page that owns its app bar (then it
// does not publish at its first layout), the filters it starts from, and the app-bar channel of the
// page around it (without one it publishes nothing).
struct BaseFragment {
    QPointer<ScaffoldBloc> scaffoldBloc;
    bool embedded = false;
    std::optional<QVariantMap> additiveFilters;
};
