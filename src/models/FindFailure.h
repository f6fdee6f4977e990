#pragma once

#include <exception>

class ViewContext;

// A failed article lookup of a row: the row goes on without its article, and the failure is shown for ten
// seconds as "Errore: " and its text when a screen gave its context, else sent to the error report.
class FindFailure {
public:
    static void show(ViewContext* context, std::exception_ptr failure);
};
