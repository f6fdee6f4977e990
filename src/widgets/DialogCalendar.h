#pragma once

#include <QCalendarWidget>
#include <QPointer>

class QTableView;

// The month calendar of the date dialogs, in Italian with Monday first, drawn readable on the dialog's
// white card: the month and year on the accent bar, the selectable days dark on white, the days
// outside the allowed range in grey. Digits typed on it show the date being typed in an opaque pop-up, its
// part being typed in bold, over the top or the bottom of the calendar, wherever the chosen day is not;
// Return makes the date the chosen day and Escape drops it (after a pause the calendar takes it by itself).
// Return with no date being typed goes on to the dialog.
class DialogCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit DialogCalendar(QWidget* parent = nullptr);

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool typingDate() const;
    void adoptTypedDatePopUp(QWidget* popUp);
    void placeTypedDatePopUp();
    // The chosen day's cell, in the calendar's coordinates; empty when no day is shown chosen.
    QRect chosenDayRect() const;

    // The table of the month's days, Qt's own, which holds the keyboard focus for the calendar.
    QTableView* const m_days;
    QPointer<QWidget> m_typedDate;
};
