#pragma once

#include "support/TestHttpPeer.h"

#include <QString>

// A local shipping service: answers POST "/api" with {"ZPL": [label]} (an empty list when no label is
// set), or with `status` and {"Error": error} when the status is not 200. Every request is recorded.
class FakeShippingService : public TestHttpPeer {
    Q_OBJECT
public:
    explicit FakeShippingService(QObject* parent = nullptr);

    QString label;
    int status = 200;
    QString error;
};
