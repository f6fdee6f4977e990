#pragma once

#include "api/MonitorPOS.h"

#include <QWidget>

// A row of the point-of-sale monitor: a station (connection light, name, shift times, gross takings)
// or, for the station of `sede` totalsSede, the totals row.
class MonitorPOSListItem : public QWidget {
    Q_OBJECT
public:
    static inline const QString totalsSede = QStringLiteral("@@@");
    static constexpr int rowHeight = 50;
    static constexpr int totalsRowHeight = 32;
    static inline const QColor connectedColor = QColor::fromRgba(0xFF4CAF50);
    static inline const QColor disconnectedColor = QColor::fromRgba(0xFFF44336);
    static inline const QColor shiftTextColor = QColor::fromRgba(0xFF757575);
    static inline const QColor totalsColor = QColor::fromRgba(0xFF303F9F);

    explicit MonitorPOSListItem(MonitorPOS station, QWidget* parent = nullptr);

    // The totals row's station: the summed takings of all stations.
    static MonitorPOS totals(const QList<MonitorPOS>& stations);

    const MonitorPOS& station() const { return m_station; }

private:
    void buildStation();
    void buildTotals();

    MonitorPOS m_station;
};
