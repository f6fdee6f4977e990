#pragma once

#include <QDateTime>
#include <optional>

// The one source of "now", so that tests can fix the time.
class Clock {
public:
    static QDateTime now();
    static void setNowForTests(std::optional<QDateTime> fixed);
};
