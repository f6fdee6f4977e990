/*
 * Runs a modal calendar whose clicks build up a range in m_from and m_to. Each click goes through
 * select, which updates the two dates and has paintRange redraw the marks; pick awaits the dialog
 * and reads the result through dates.
 */
#include "screens/sommario/DateRangeDialog.h"

#include "widgets/AppColors.h"
#include "widgets/DeleteLater.h"
#include "widgets/DialogCalendar.h"

#include <QTextCharFormat>

DateRangeDialog::DateRangeDialog(QWidget* context, QDate first, QDate last, QDate start)
    : AlertDialog(context, QStringLiteral("Seleziona periodo")), m_calendar(new DialogCalendar) {
    setObjectName(QStringLiteral("dateRangeDialog"));
    m_calendar->setObjectName(QStringLiteral("rangeCalendar"));
    m_calendar->setDateRange(first, last);
    // Only moves the calendar's own selection; m_from stays unset, so "Ok" without a click gives
    // an empty list.
    m_calendar->setSelectedDate(start);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateRangeDialog::select);
    setContent(m_calendar);
    addButton(QStringLiteral("Annulla"), [this] { reject(); });
    addButton(QStringLiteral("Ok"), [this] { accept(); });
}

QCoro::Task<QList<QDate>> DateRangeDialog::pick(QWidget* context, QDate first, QDate last, QDate start) {
    DeleteLaterPtr<DateRangeDialog> dialog(new DateRangeDialog(context, first, last, start));
    if (co_await dialog->run() != BarrierDialog::Accepted)
        co_return QList<QDate>();
    co_return dialog->dates();
}

QList<QDate> DateRangeDialog::dates() const {
    if (!m_from.isValid())
        return {};
    if (!m_to.isValid())
        return {m_from};
    return {m_from, m_to};
}

void DateRangeDialog::select(QDate date) {
    // After 10 and 15, a click on 12 starts again at 12. Clicking the same day twice gives a range
    // with two equal dates.
    if (!m_from.isValid() || m_to.isValid() || date < m_from) {
        m_from = date;
        m_to = QDate();
    } else {
        m_to = date;
    }
    paintRange();
}

void DateRangeDialog::paintRange() {
    // A null date clears the formats of all days, so the previous range does not stay marked.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat marked;
    marked.setBackground(AppColors::accentVeryLight);
    const QDate last = m_to.isValid() ? m_to : m_from;
    for (QDate day = m_from; day.isValid() && day <= last; day = day.addDays(1))
        m_calendar->setDateTextFormat(day, marked);
}
