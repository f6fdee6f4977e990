#pragma once

#include "widgets/FieldDialog.h"

#include <QDate>
#include <optional>

// Entry of a date typed as "GG/MM/AAAA" (or with a two-digit year of this century); Enter confirms.
class DateDialog : public FieldDialog {
    Q_OBJECT
public:
    DateDialog(QWidget* context, std::optional<QDate> initialDate, const QString& title);

    // The date typed; a day or month out of range rolls over into the neighbouring months or years
    // (31/02/2024 is 2 March 2024, 05/13/2024 is 5 January 2025). None when the text is no date.
    static std::optional<QDate> readDate(const QString& text);

    std::optional<QDate> date() const;
};
