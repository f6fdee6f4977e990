#pragma once

#include "widgets/AlertDialog.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <optional>

class QCalendarWidget;

// The calendar that picks the day of a document, between two dates; "OK", or Return on the calendar once
// no typed date waits there, gives the selected day.
class DocumentiDataDialog : public AlertDialog {
    Q_OBJECT
public:
    DocumentiDataDialog(QWidget* context, QDate first, QDate last, QDate start);

    // None when the dialog was closed without "OK".
    static QCoro::Task<std::optional<QDate>> pick(QWidget* context, QDate first, QDate last, QDate start);

    QCalendarWidget* calendar() const { return m_calendar; }

private:
    QCalendarWidget* m_calendar;
};
