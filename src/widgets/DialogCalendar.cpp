#include "widgets/DialogCalendar.h"

#include "widgets/AppColors.h"
#include "widgets/FocusRing.h"

#include <QChildEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTableView>

namespace {
const QColor dayText = QColor::fromRgba(0xDE000000);    // black at 87 %
const QColor outOfRange = QColor::fromRgba(0x61000000); // black at 38 %
} // namespace

DialogCalendar::DialogCalendar(QWidget* parent)
    : QCalendarWidget(parent), m_days(findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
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
    m_days->installEventFilter(this);
    // The chosen day looks the same with or without the focus: the ring tells that keys go here, also when
    // the dialog gives the calendar the focus as it opens.
    m_days->setProperty(FocusRing::anyFocusProperty, true);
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
    // With no date being typed, Return is the dialog's, which confirms the chosen day; the days would
    // keep it to themselves.
    if (watched == m_days && event->type() == QEvent::KeyPress && !typingDate()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->ignore();
            return true;
        }
    }
    if (event->type() == QEvent::ChildAdded) {
        // Qt writes the date with its part being typed in <b>: marks of its own, never a user's text,
        // so the label renders them instead of showing them as plain text.
        if (auto* label = qobject_cast<QLabel*>(static_cast<QChildEvent*>(event)->child())) {
            label->setTextFormat(Qt::RichText);
            adoptTypedDatePopUp(qobject_cast<QWidget*>(watched));
        }
    }
    // Qt centres the pop-up over the calendar, where the chosen day usually is, at every digit.
    if (watched == m_typedDate &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeTypedDatePopUp();
    return QCalendarWidget::eventFilter(watched, event);
}

void DialogCalendar::adoptTypedDatePopUp(QWidget* popUp) {
    if (!popUp || popUp->parentWidget() != this || m_typedDate == popUp)
        return;
    m_typedDate = popUp;
    // Its own rules win over the dialog card's, which make backgrounds transparent.
    popUp->setObjectName(QStringLiteral("typedDatePopUp"));
    popUp->setStyleSheet(QStringLiteral("#typedDatePopUp { background: white; border: 1px solid %1;"
                                        " border-radius: 4px; }"
                                        "#typedDatePopUp QLabel { background: white; color: %2; }")
                             .arg(AppColors::accent.name(), dayText.name(QColor::HexArgb)));
}

void DialogCalendar::placeTypedDatePopUp() {
    const QSize size = m_typedDate->size();
    const QRect day = chosenDayRect();
    // Over the bottom of the calendar, or over its top when the chosen day lies in its lower half.
    const bool dayBelow = !day.isEmpty() && day.center().y() > height() / 2;
    const QRect place(QPoint((width() - size.width()) / 2, dayBelow ? 0 : height() - size.height()), size);
    if (m_typedDate->geometry() != place)
        m_typedDate->setGeometry(place);
}

bool DialogCalendar::typingDate() const {
    return m_typedDate && m_typedDate->isVisible();
}

QRect DialogCalendar::chosenDayRect() const {
    if (!m_days->selectionModel())
        return {};
    const QModelIndexList chosen = m_days->selectionModel()->selectedIndexes();
    if (chosen.isEmpty())
        return {};
    const QRect cell = m_days->visualRect(chosen.constFirst());
    return {m_days->viewport()->mapTo(this, cell.topLeft()), cell.size()};
}
