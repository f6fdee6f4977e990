/*
 * Lays out a fixed-height header with a title that takes the free width and a close button at its
 * right. The button closes nothing by itself: its click becomes a back key press sent to this
 * widget, and the surrounding widgets decide what to do with it.
 */
#include "widgets/DialogsTitle.h"

#include "widgets/AppIcons.h"
#include "widgets/InkWell.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

namespace {
constexpr int rowHeight = 50;
constexpr int closeSize = 30;
constexpr int headerPixelSize = 22;
constexpr int minTitlePixelSize = 12;
} // namespace

DialogsTitle::DialogsTitle(const QString& title, QWidget* parent)
    : QWidget(parent), m_title(new ShrinkToFitLabel(title, headerPixelSize, minTitlePixelSize, this)),
      m_close(new QToolButton(this)) {
    setFixedHeight(rowHeight);
    // An alpha of 222 out of 255 is black at 87 %; the icon's 138 is 54 %.
    m_title->setColor(QColor(0, 0, 0, 222));
    m_close->setIcon(AppIcons::icon(AppIcons::Icon::Close, 24, QColor(0, 0, 0, 138)));
    m_close->setIconSize(QSize(24, 24));
    m_close->setFixedSize(closeSize, closeSize);
    m_close->setAutoRaise(true);
    m_close->setCursor(Qt::PointingHandCursor);
    // Half of the button's side, 30 / 2 = 15 px, as the radius makes the focus background a
    // circle.
    m_close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                          "QToolButton:focus { background: %1; border-radius: %2px; }")
                               .arg(InkWell::focusTint().name(QColor::HexArgb))
                               .arg(closeSize / 2));
    // The tap is the back key: whatever holds the title (a dialog, a page) applies its own rules.
    connect(m_close, &QToolButton::clicked, this, [this] {
        // sendEvent() delivers before it returns, so the event can live on the stack. A key press
        // that this widget does not accept travels up through its parents, which is how the holder
        // gets it.
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
        QCoreApplication::sendEvent(this, &back);
    });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_title, 1);
    row->addWidget(m_close);
}
