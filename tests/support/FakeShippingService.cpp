/*
 * Answers one route from fields read at each request, so a test may set them after construction.
 */
#include "support/FakeShippingService.h"

#include <QJsonArray>
#include <QJsonObject>

FakeShippingService::FakeShippingService(QObject* parent) : TestHttpPeer(parent) {
    route("POST", QStringLiteral("/api"), [this](const Request&) {
        if (status != 200)
            return Response::json(QJsonObject{{QStringLiteral("Error"), error}}, status);
        QJsonArray labels;
        // Null is the test here: an empty, non-null label is still listed.
        if (!label.isNull())
            labels.append(label);
        return Response::json(QJsonObject{{QStringLiteral("ZPL"), labels}});
    });
}
