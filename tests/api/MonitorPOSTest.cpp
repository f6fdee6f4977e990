/*
 * Checks how a station record is read from the server's JSON, how an open shift is told from a
 * closed one and how the gross total is formatted. json() turns literal text into the variant map
 * that fromJson() takes.
 */
#include "api/MonitorPOS.h"
#include "core/JsonTypeError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
QVariantMap json(const char* text) {
    // Text that does not parse gives an empty map and no error, so a typo in a literal looks like
    // a record with no keys.
    return QJsonDocument::fromJson(text).object().toVariantMap();
}
} // namespace

TEST(MonitorPOS, ReadsAStationOfTheServerList) {
    const MonitorPOS station = MonitorPOS::fromJson(json(R"({
        "descrizione": "Cassa 1", "connected": true, "totale_n": 1000.5, "totale_l": 1220.61,
        "turno_start": "2024-03-05T08:30:00", "turno_end": "2024-03-05T13:00:00", "sede": "01"})"));

    EXPECT_EQ(station.descrizione, QStringLiteral("Cassa 1"));
    EXPECT_TRUE(station.connected);
    EXPECT_DOUBLE_EQ(station.totale_n, 1000.5);
    EXPECT_DOUBLE_EQ(station.totale_l, 1220.61);
    ASSERT_TRUE(station.turno_start.has_value());
    EXPECT_EQ(station.turno_start->hour(), 8);
    EXPECT_EQ(station.sede, QStringLiteral("01"));
    // turno_end has a value, so the shift counts as closed.
    EXPECT_FALSE(station.turnoOpened());
    EXPECT_EQ(station.formattedTotaleLordo(), QStringLiteral("€ 1.220,61"));
}

TEST(MonitorPOS, AStationWithoutShiftEndOrTotalsHasAnOpenShiftAndShowsZero) {
    // Keys left out and keys set to null must read the same.
    for (const char* text : {R"({"descrizione": "Cassa 2"})", R"({"turno_end": null, "totale_l": null})"}) {
        const MonitorPOS station = MonitorPOS::fromJson(json(text));

        EXPECT_TRUE(station.turnoOpened()) << text;
        EXPECT_FALSE(station.turno_start.has_value());
        EXPECT_FALSE(station.connected);
        EXPECT_EQ(station.sede, QStringLiteral(""));
        EXPECT_EQ(station.formattedTotaleLordo(), QStringLiteral("€ 0,00")) << text;
    }
}

TEST(MonitorPOS, AConnectionFlagOfTheWrongKindFailsTheStation) {
    // A string is not converted to a flag, whereas a missing key reads as false.
    EXPECT_THROW(MonitorPOS::fromJson(json(R"({"connected": "si"})")), JsonTypeError);
}
