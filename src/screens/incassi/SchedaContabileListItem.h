#pragma once

#include "models/SchedaContabile.h"
#include "widgets/InkWell.h"

// A line of the ledger card, 64 high: the registration date (and a badge for provisional and forecast
// lines), the document or "Saldo iniziale", and the dare and avere amounts. A tap on a line with a
// document opens that document; opening balances do not react.
class SchedaContabileListItem : public InkWell {
    Q_OBJECT
public:
    static constexpr int rowHeight = 64;
    static inline const QColor saldoInizialeBackground = QColor::fromRgba(0xFFF3E5F5);
    static inline const QColor extraBackground = QColor::fromRgba(0xFFE0E0E0);

    explicit SchedaContabileListItem(SchedaContabile line, QWidget* parent = nullptr);

    const SchedaContabile& line() const { return m_line; }
    // Whether a tap opens the line's document.
    bool opensDocument() const;

private:
    SchedaContabile m_line;
};
