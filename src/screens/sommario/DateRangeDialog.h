#pragma once

#include "widgets/AlertDialog.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>

class QCalendarWidget;

// A calendar that picks a day or a range: the first click marks the start, the second the end (an
// earlier day starts again). "OK" gives the marked days, "ANNULLA" none.
class DateRangeDialog : public AlertDialog {
    Q_OBJECT
public:
    DateRangeDialog(QWidget* context, QDate first, QDate last, QDate start);

    // One date, two in order, or none when nothing was marked or the dialog was cancelled.
    static QCoro::Task<QList<QDate>> pick(QWidget* context, QDate first, QDate last, QDate start);

    QList<QDate> dates() const;
    QCalendarWidget* calendar() const { return m_calendar; }
    void select(QDate date);

private:
    void paintRange();

    QCalendarWidget* m_calendar;
    QDate m_from;
    QDate m_to;
};
