#pragma once

#include <QCalendarWidget>

// The month calendar of the date dialogs, in Italian with Monday first, drawn readable on the dialog's
// white card: the month and year on the accent bar, the selectable days dark on white, the days
// outside the allowed range in grey. Digits typed on it show the date being typed in a pop-up, its part
// being typed in bold.
class DialogCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit DialogCalendar(QWidget* parent = nullptr);

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
