#pragma once

#include <QString>

// An exception whose what() is written for the user, with a technical detail (a failing SQL statement)
// that only the debug output and the error reports carry.
class DetailedError {
public:
    virtual ~DetailedError() = default;
    virtual QString detail() const = 0;
};
