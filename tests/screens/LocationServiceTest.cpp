/*
 * Checks both outcomes of getLocationEx against a scripted position source: the position it
 * delivers and the text the user gets for a failure.
 */
#include "screens/clienti/LocationService.h"
#include "QtPrinters.h"
#include "ScriptedPositionSource.h"
#include "UserMessageOf.h"

#include <QGeoCoordinate>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The source is moved into the service, so each check needs a new one.
QString failureOf(std::unique_ptr<QGeoPositionInfoSource> source) {
    return userMessageOf(LocationService::getLocationEx(std::move(source)));
}
} // namespace

TEST(LocationService, GivesTheCurrentPosition) {
    const QGeoPositionInfo here(QGeoCoordinate(45.4642, 9.19), QDateTime::currentDateTime());
    // waitFor runs an event loop until the coroutine ends, so the test body need not be a
    // coroutine itself.
    const QGeoPositionInfo position =
        QCoro::waitFor(LocationService::getLocationEx(std::make_unique<ScriptedPositionSource>(here)));
    EXPECT_DOUBLE_EQ(position.coordinate().latitude(), 45.4642);
    EXPECT_DOUBLE_EQ(position.coordinate().longitude(), 9.19);
}

TEST(LocationService, FailuresCarryTheirTexts) {
    // Of the four cases below, no source, a closed source and a timeout share this text, and only
    // denied access has its own. The comparison is letter by letter, so a change of wording has to
    // be made here too.
    const QString unavailable = QStringLiteral("Servizio si localizzazione non disponibile");
    EXPECT_EQ(failureOf(nullptr), unavailable);
    EXPECT_EQ(failureOf(std::make_unique<ScriptedPositionSource>(std::nullopt,
                                                                 QGeoPositionInfoSource::ClosedError)),
              unavailable);
    EXPECT_EQ(failureOf(std::make_unique<ScriptedPositionSource>(std::nullopt,
                                                                 QGeoPositionInfoSource::UpdateTimeoutError)),
              unavailable);
    EXPECT_EQ(failureOf(std::make_unique<ScriptedPositionSource>(std::nullopt,
                                                                 QGeoPositionInfoSource::AccessError)),
              QStringLiteral("Accesso negato al servizio si localizzazione"));
}
