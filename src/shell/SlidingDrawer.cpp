#include "shell/SlidingDrawer.h"

#include "widgets/MaterialColors.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

SlidingDrawer::SlidingDrawer(Side side, QWidget* parent)
    : QWidget(parent), m_side(side), m_slide(new QVariantAnimation(this)) {
    hide();
    // Keys reach it while open, so that back closes it rather than the page behind.
    setFocusPolicy(Qt::StrongFocus);
    m_slide->setDuration(slideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_position = value.toReal();
        place();
        update();
    });
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        if (m_open)
            return;
        hideGivingFocusBack();
        Q_EMIT closed();
    });
    parent->installEventFilter(this);
}

int SlidingDrawer::panelWidth(int parentWidth) {
    return std::max(0, std::min(maxWidth, parentWidth - edgeGap));
}

void SlidingDrawer::setContent(QWidget* content) {
    if (m_content == content)
        return;
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
    }
    m_content = content;
    if (content) {
        content->setParent(this);
        content->setAutoFillBackground(true);
        place();
        content->show();
    }
}

void SlidingDrawer::open() {
    if (m_open)
        return;
    m_open = true;
    if (QWidget* focused = QApplication::focusWidget(); focused && focused != this && !isAncestorOf(focused))
        m_focusBelow = focused;
    setGeometry(parentWidget()->rect());
    show();
    raise();
    setFocus();
    slideTo(1);
}

void SlidingDrawer::close() {
    if (!m_open)
        return;
    m_open = false;
    slideTo(0);
}

void SlidingDrawer::hideGivingFocusBack() {
    QWidget* focused = QApplication::focusWidget();
    const bool heldFocus = focused && (focused == this || isAncestorOf(focused));
    // Cleared first: hiding the widget with the focus would pass it to the next control in the chain.
    if (heldFocus)
        focused->clearFocus();
    hide();
    if (!heldFocus)
        return;
    QWidget* below = m_focusBelow && m_focusBelow->isVisible() ? m_focusBelow.data() : parentWidget();
    below->setFocus(Qt::OtherFocusReason);
}

void SlidingDrawer::slideTo(qreal position) {
    m_slide->stop();
    m_slide->setStartValue(m_position);
    m_slide->setEndValue(position);
    m_slide->start();
}

QRect SlidingDrawer::panelRect() const {
    const int width = panelWidth(this->width());
    const int shown = qRound(width * m_position);
    const int x = m_side == Side::Start ? shown - width : this->width() - shown;
    return QRect(x, 0, width, height());
}

void SlidingDrawer::place() {
    if (m_content)
        m_content->setGeometry(panelRect());
}

void SlidingDrawer::paintEvent(QPaintEvent*) {
    QColor barrier = MaterialColors::barrier;
    barrier.setAlphaF(barrier.alphaF() * m_position);
    QPainter(this).fillRect(rect(), barrier);
}

void SlidingDrawer::mousePressEvent(QMouseEvent* event) {
    if (!panelRect().contains(event->position().toPoint()))
        close();
}

void SlidingDrawer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back)
        close();
    else
        QWidget::keyPressEvent(event);
}

bool SlidingDrawer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}
