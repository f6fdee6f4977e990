#pragma once

#include <QDateTime>
#include <QString>

// A moment described in Italian words relative to now ("5 minuti fa"), as list rows show creation times.
class RelativeTime {
public:
    // A moment after `now` (clocks out of step) reads as "adesso".
    static QString format(const QDateTime& moment, const QDateTime& now);
};
