#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <compare>
#include <optional>

// A point in time with microsecond precision, held either in UTC or in local time. The wall-clock
// fields are read in the zone the value is held in. Two values are equal only when they denote the
// same instant and are both UTC or both local; ordering looks at the instant alone.
class OVDateTime {
public:
    // The Unix epoch, held in UTC.
    OVDateTime() = default;

    // Fields out of range roll over (31 April is 1 May, month 13 is January of the next year).
    // Throws std::out_of_range beyond about 270,000 years from the epoch.
    static OVDateTime local(int year, int month = 1, int day = 1, int hour = 0, int minute = 0,
                            int second = 0, int millisecond = 0, int microsecond = 0);
    static OVDateTime utc(int year, int month = 1, int day = 1, int hour = 0, int minute = 0, int second = 0,
                          int millisecond = 0, int microsecond = 0);
    static OVDateTime fromMicrosecondsSinceEpoch(qint64 microseconds, bool isUtc);
    // A UTC QDateTime stays UTC; any other becomes local time of the same instant.
    static OVDateTime fromQDateTime(const QDateTime& value);
    // The current local time, from the application clock.
    static OVDateTime now();

    // Reads the date-time texts of the servers and of the database: an optional sign and a year of four to
    // six digits, month and day (each optionally after "-"), then optionally a blank or "T" with hours,
    // minutes and seconds (optional ":"), a fraction after "." or ",", and after the time an optional zone
    // ("Z", "z", "+hh", "-hh:mm"...). No zone: local time; with a zone: the instant held in UTC. None
    // unless the value's year is within 1..9999.
    static std::optional<OVDateTime> tryParse(const QString& text);
    // The same, but none for a value whose fields do not name a moment as written instead of rolling
    // over: a month outside 1-12, a day beyond its month, an hour of 24 or more, a minute or a second of 60
    // or more, a zone offset of 24 hours or 60 minutes or more ("+25:00", "+01:75").
    static std::optional<OVDateTime> tryParseExact(const QString& text);

    qint64 microsecondsSinceEpoch() const { return m_instant; }
    bool isUtc() const { return m_utc; }
    OVDateTime toUtc() const { return fromMicrosecondsSinceEpoch(m_instant, true); }
    OVDateTime toLocal() const { return fromMicrosecondsSinceEpoch(m_instant, false); }
    OVDateTime addMicroseconds(qint64 microseconds) const;
    OVDateTime addSeconds(qint64 seconds) const { return addMicroseconds(seconds * 1000000); }
    // Millisecond precision; the zone is kept as UTC or local time.
    QDateTime toQDateTime() const;

    int year() const { return m_fields.year; }
    int month() const { return m_fields.month; }
    int day() const { return m_fields.day; }
    int hour() const { return m_fields.hour; }
    int minute() const { return m_fields.minute; }
    int second() const { return m_fields.second; }
    int millisecond() const { return m_fields.millisecond; }
    int microsecond() const { return m_fields.microsecond; }
    // 1 = Monday ... 7 = Sunday.
    int weekday() const { return m_fields.weekday; }

    bool operator==(const OVDateTime& other) const {
        return m_instant == other.m_instant && m_utc == other.m_utc;
    }
    std::weak_ordering operator<=>(const OVDateTime& other) const { return m_instant <=> other.m_instant; }

private:
    struct Fields {
        int year = 1970;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int millisecond = 0;
        int microsecond = 0;
        int weekday = 4;
    };

    OVDateTime(qint64 instant, bool isUtc);
    static std::optional<OVDateTime> parse(const QString& text, bool exact);
    static std::optional<OVDateTime> tryFromFields(bool isUtc, qint64 year, qint64 month, qint64 day,
                                                   qint64 hour, qint64 minute, qint64 second,
                                                   qint64 millisecond, qint64 microsecond);
    static OVDateTime fromFields(bool isUtc, int year, int month, int day, int hour, int minute, int second,
                                 int millisecond, int microsecond);

    qint64 m_instant = 0;
    bool m_utc = true;
    Fields m_fields;
};

Q_DECLARE_METATYPE(OVDateTime)
