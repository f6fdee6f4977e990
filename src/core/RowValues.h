#pragma once

#include <QString>
#include <QVariant>

// The values of one record by name where no map holds them, such as a database row read in place.
class RowValues {
public:
    virtual ~RowValues() = default;
    // A null value for a missing name.
    virtual QVariant value(const QString& key) const = 0;
    virtual bool contains(const QString& key) const = 0;
};
