/*
 * Wraps a calendar in a dialog with a cancel and a default confirm button, and offers it as one
 * awaitable call that gives the chosen day or nothing.
 */
#include "screens/documenti/DocumentiDataDialog.h"

#include "widgets/DeleteLater.h"
#include "widgets/DialogCalendar.h"

DocumentiDataDialog::DocumentiDataDialog(QWidget* context, QDate first, QDate last, QDate start)
    : AlertDialog(context, QStringLiteral("Data")), m_calendar(new DialogCalendar) {
    setObjectName(QStringLiteral("documentiDataDialog"));
    m_calendar->setObjectName(QStringLiteral("dataCalendar"));
    // The range comes first, so a start day outside it is moved to the nearer limit when it is
    // selected.
    m_calendar->setDateRange(first, last);
    m_calendar->setSelectedDate(start);
    setContent(m_calendar);
    addButton(QStringLiteral("Annulla"), [this] { reject(); });
    setDefaultButton(addButton(QStringLiteral("Ok"), [this] { accept(); }));
}

QCoro::Task<std::optional<QDate>> DocumentiDataDialog::pick(QWidget* context, QDate first, QDate last,
                                                            QDate start) {
    // Owns the dialog until the coroutine ends, because the selected day is still read from its
    // calendar after it has closed.
    DeleteLaterPtr<DocumentiDataDialog> dialog(new DocumentiDataDialog(context, first, last, start));
    if (co_await dialog->run() != BarrierDialog::Accepted)
        co_return std::nullopt;
    co_return dialog->calendar()->selectedDate();
}
