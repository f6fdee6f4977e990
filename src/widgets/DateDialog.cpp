/*
 * Sets up the base dialog's field for a date: the starting text, a mask for typing, and a
 * validator. The validator and date() both go through readDate(), so a text that passes the check
 * is also one that gives a date.
 */
#include "widgets/DateDialog.h"

#include "core/DecimalsManager.h"
#include "core/MaskTextFormatter.h"
#include "core/OVDateTime.h"
#include "widgets/DialogTextField.h"
#include "widgets/TextInputFilter.h"

#include <QLineEdit>

namespace {
QString initialText(const std::optional<QDate>& date) {
    if (!date)
        return QString();
    return DecimalsManager::fmtDate(OVDateTime::local(date->year(), date->month(), date->day()));
}
} // namespace

DateDialog::DateDialog(QWidget* context, std::optional<QDate> initialDate, const QString& title)
    : FieldDialog(context, title) {
    auto* date = new DialogTextField(initialText(initialDate));
    // No value means that the text is fine; otherwise the message says what is wrong.
    date->setValidator([](const QString& text) -> std::optional<QString> {
        if (readDate(text))
            return std::nullopt;
        return QStringLiteral("Data non valida");
    });
    date->setSelectAllOnShow(true);
    date->lineEdit()->setPlaceholderText(QStringLiteral("GG/MM/AAAA"));
    date->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
    TextInputFilter::install(date->lineEdit(), MaskTextFormatter::dateTextFormatter());
    setField(date);
}

std::optional<QDate> DateDialog::readDate(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    // Day, month and year (DD/MM/YYYY, or DD/MM/YY for 20YY) become the compact yyyyMMdd.
    const QString year = text.size() == 8 ? QStringLiteral("20") + text.mid(6, 2) : text.mid(6, 4);
    // The parts are taken by position and the separators are skipped unread: "31/02/24" has 8
    // characters, so its year is "2024" and the text to parse "20240231".
    const auto read = OVDateTime::tryParse(year + text.mid(3, 2) + text.mid(0, 2));
    if (!read)
        return std::nullopt;
    return QDate(read->year(), read->month(), read->day());
}

std::optional<QDate> DateDialog::date() const {
    return readDate(field()->text());
}
