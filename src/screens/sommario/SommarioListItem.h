#pragma once

#include "models/Sommario.h"
#include "widgets/InkWell.h"

// A row of a daily summary list page: description and amount, the party, the note; off-the-books rows
// on light grey.
class SommarioListItem : public InkWell {
    Q_OBJECT
public:
    static constexpr int minimumRowHeight = 50;
    static inline const QColor extraBackground = QColor::fromRgba(0xFFEEEEEE);
    static inline const QColor greyText = QColor::fromRgba(0xFF757575);

    explicit SommarioListItem(Sommario sommario, QWidget* parent = nullptr);

    const Sommario& sommario() const { return m_sommario; }

private:
    Sommario m_sommario;
};
