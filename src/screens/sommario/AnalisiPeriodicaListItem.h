#pragma once

#include "models/AnalisiPeriodica.h"

#include <QWidget>

// A line of the periodic analysis, 70 px high: the description and the sales on a grey bar, then the
// number of sales, the average sale, the revenue, the markup and the margin. The totals line has 8 px
// of space below it.
class AnalisiPeriodicaListItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int lineHeight = 70;
    static constexpr int totalsSpace = 8;
    static inline const QColor barColor = QColor::fromRgba(0xFFEEEEEE);
    static inline const QColor greyText = QColor::fromRgba(0xFF616161);
    static inline const QColor ricavoColor = QColor::fromRgba(0xFF198754);
    static inline const QColor ricaricoColor = QColor::fromRgba(0xFF2196F3);
    static inline const QColor margineColor = QColor::fromRgba(0xFFFF9800);

    explicit AnalisiPeriodicaListItem(AnalisiPeriodica line, bool isTotals = false,
                                      QWidget* parent = nullptr);

    // The totals line of the lines: sums, and the average sale of the sums.
    static AnalisiPeriodica totals(const QList<AnalisiPeriodica>& lines);

    const AnalisiPeriodica& line() const { return m_line; }

private:
    AnalisiPeriodica m_line;
};
