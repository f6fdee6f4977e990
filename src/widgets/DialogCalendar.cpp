#include "widgets/DialogCalendar.h"

#include "widgets/AppColors.h"

#include <QChildEvent>
#include <QLabel>
#include <QPainter>

namespace {
const QColor dayText = QColor::fromRgba(0xDE000000);    // black at 87 %
const QColor outOfRange = QColor::fromRgba(0x61000000); // black at 38 %
} // namespace

DialogCalendar::DialogCalendar(QWidget* parent) : QCalendarWidget(parent) {
    setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    setFirstDayOfWeek(Qt::Monday);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Dialog cards make their children's backgrounds transparent; the calendar's own rules win over
    // those, so every part of it says what it is drawn on.
    setStyleSheet(
        QStringLiteral("#qt_calendar_navigationbar { background: %1; }"
                       "#qt_calendar_navigationbar QToolButton { color: white; background: transparent;"
                       " border: none; padding: 4px 8px; font-weight: 600; }"
                       "#qt_calendar_navigationbar QToolButton::menu-indicator { image: none; }"
                       "QMenu { background: white; color: %2; }"
                       "QMenu::item:selected { background: %1; color: white; }"
                       "QSpinBox { background: white; color: %2; }"
                       "QAbstractItemView { background: white; color: %2;"
                       " selection-background-color: %1; selection-color: white; }")
            .arg(AppColors::accent.name(), dayText.name(QColor::HexArgb)));
}

void DialogCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
    if (date >= minimumDate() && date <= maximumDate()) {
        QCalendarWidget::paintCell(painter, rect, date);
        return;
    }
    painter->save();
    painter->fillRect(rect, Qt::white);
    painter->setPen(outOfRange);
    painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
    painter->restore();
}

void DialogCalendar::childEvent(QChildEvent* event) {
    QCalendarWidget::childEvent(event);
    // The pop-up of a typed date is a frame made on the first digit, its label put in later.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
}

bool DialogCalendar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        // Qt writes the date with its part being typed in <b>: marks of its own, never a user's text,
        // so the label renders them instead of showing them as plain text.
        if (auto* label = qobject_cast<QLabel*>(static_cast<QChildEvent*>(event)->child()))
            label->setTextFormat(Qt::RichText);
    }
    return QCalendarWidget::eventFilter(watched, event);
}
