/*
 * Lays a page over a window as a child widget and lets the caller wait for the value it is closed
 * with. push() builds the route, which takes a picture of the window, starts the slide in and
 * waits for finished(); close() stores the value, starts the slide out and emits that signal. One
 * number, m_progress, runs from 0 (out of sight) to 1 (in place) and drives both the page's
 * geometry and the painting of the picture. The route object lives on after its completion until
 * the slide out ends or the next push() sweeps it away.
 */
#include "shell/OverlayRoute.h"

#include "shell/Scaffold.h"
#include "shell/ScaffoldAppBar.h"
#include "shell/ScaffoldPage.h"
#include "widgets/BackKeyTaker.h"
#include "widgets/BarcodeScanRouter.h"
#include "widgets/FocusChain.h"
#include "widgets/PageHold.h"
#include "widgets/PageLeaving.h"
#include "widgets/TopRoundedClipper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>

// The focused control and the picture of the window are taken in the initialiser list, before the
// route shows itself and moves the focus, so both belong to what lies below. The page is released
// from its unique_ptr and becomes a child of the route, which deletes it.
OverlayRoute::OverlayRoute(QWidget* window, std::unique_ptr<QWidget> page, Kind kind)
    : QWidget(window), m_kind(kind), m_page(page.release()), m_focusBelow(QApplication::focusWidget()),
      m_below(window->grab()), m_animation(new QVariantAnimation(this)) {
    setObjectName(kind == Kind::Sheet ? QStringLiteral("sheetRoute") : QStringLiteral("pageRoute"));
    BackKeyTaker::mark(this);
    setProperty(FocusChain::scopeProperty, true);
    m_page->setParent(this);
    setGeometry(window->rect());
    window->installEventFilter(this);
    m_animation->setDuration(transitionMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        place();
        update();
    });
    // The slide in ends here too, hence the test of m_closing.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_closing)
            leave();
    });
    // Progress is still 0, so the page is already out of sight when it is first shown.
    place();
    show();
    raise();
    m_page->show();
    m_page->setFocus();
    animateTo(1);
}

QCoro::Task<std::any> OverlayRoute::push(QWidget* context, std::unique_ptr<QWidget> page, Kind kind) {
    QWidget* window = context ? context->window() : nullptr;
    if (!window)
        co_return std::any();
    // The new route lies over what is really below.
    leaveClosedRoutes(window);
    // The route is a child of the window and may be deleted with it during the wait, so the
    // pointer is tested before m_result is read.
    QPointer<OverlayRoute> route = new OverlayRoute(window, std::move(page), kind);
    co_await qCoro(route.data(), &OverlayRoute::finished);
    std::any result = route ? route->m_result : std::any();
    co_return result;
}

// The climb starts at `from` itself and stops at the innermost route. True means that a route was
// found: close() may still refuse, and the value is then dropped.
bool OverlayRoute::pop(QWidget* from, std::any result) {
    for (QWidget* widget = from; widget; widget = widget->parentWidget()) {
        if (auto* route = qobject_cast<OverlayRoute*>(widget)) {
            route->close(std::move(result));
            return true;
        }
    }
    return false;
}

void OverlayRoute::close(std::any result) {
    // A page whose action is under way stays, whoever asks it to go.
    if (m_closing || PageHold::isHeld(m_page))
        return;
    // The flag comes first so that a second call returns above, and the value is stored before
    // finished() wakes the push() that reads it.
    m_closing = true;
    m_result = std::move(result);
    PageLeaving::mark(this);
    giveFocusBack();
    animateTo(0);
    Q_EMIT finished();
}

// leave() hides a route at once, which keeps it out of the picture the next route takes, while its
// deletion waits for the event loop.
void OverlayRoute::leaveClosedRoutes(QWidget* window) {
    for (auto* route : window->findChildren<OverlayRoute*>(Qt::FindDirectChildrenOnly)) {
        if (route->m_closing) {
            route->m_animation->stop();
            route->leave();
        }
    }
}

bool OverlayRoute::focusNextPrevChild(bool next) {
    if (m_closing)
        return QWidget::focusNextPrevChild(next);
    FocusChain::move(this, next);
    return true;
}

// Leaves the focus alone when it is already outside this route. If the remembered control is not
// in front, the focus is dropped, so that keys no longer go to the closing page.
void OverlayRoute::giveFocusBack() {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused))
        return;
    if (BarcodeScanRouter::isInFront(m_focusBelow.control()))
        m_focusBelow.give();
    else
        focused->clearFocus();
}

void OverlayRoute::leave() {
    hide();
    deleteLater();
}

// Starts from the present progress: a route closed at 0.5 slides back from there instead of
// jumping to 1 first.
void OverlayRoute::animateTo(double end) {
    m_animation->stop();
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(end);
    m_animation->start();
}

// In a window 800 high a sheet is 760 high; its top is at 40 + 760 = 800 at progress 0 and at 40
// at progress 1.
void OverlayRoute::place() {
    const QRect area = rect();
    if (m_kind == Kind::Page) {
        const int left = static_cast<int>((1 - m_progress) * area.width());
        m_page->setGeometry(left, 0, area.width(), area.height());
        return;
    }
    const int height = area.height() - sheetTopGap;
    const int top = sheetTopGap + static_cast<int>((1 - m_progress) * height);
    m_page->setGeometry(0, top, area.width(), height);
    const QPainterPath clip = TopRoundedClipper(cornerRadius).getClip(QSizeF(area.width(), height));
    // The mask cuts mouse input as well as painting. A press in a cut corner reaches the route,
    // but it lies within the page's geometry and so does not close the sheet.
    m_page->setMask(QRegion(clip.toFillPolygon().toPolygon()));
}

void OverlayRoute::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_kind == Kind::Page) {
        p.drawPixmap(0, 0, m_below);
        return;
    }
    // The page below recedes: smaller, with rounded corners, on black, a little dimmed.
    p.fillRect(rect(), Qt::black);
    const double scale = 1 - (1 - recededScale) * m_progress;
    const QSizeF size(width() * scale, height() * scale);
    // At progress 1 in a window 1000 wide the picture is 920 wide, 40 from each side and 20 from
    // the top. At progress 0 it fills the window exactly, so the movement starts without a jump.
    const QRectF target(QPointF((width() - size.width()) / 2, sheetTopGap / 2.0 * m_progress), size);
    QPainterPath rounded;
    rounded.addRoundedRect(target, cornerRadius * m_progress, cornerRadius * m_progress);
    p.setClipPath(rounded);
    p.drawPixmap(target, m_below, QRectF(m_below.rect()));
    p.fillRect(target, QColor(0, 0, 0, static_cast<int>(60 * m_progress)));
}

void OverlayRoute::mousePressEvent(QMouseEvent* event) {
    // Presses that no control of the page took travel up to here too: only the strip outside the
    // sheet closes it.
    if (m_kind == Kind::Sheet && !m_page->geometry().contains(event->position().toPoint()))
        close({});
}

void OverlayRoute::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        goBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A back control that is disabled or covered makes the key do nothing; close() is called directly
// only for a page without such a control.
void OverlayRoute::goBack() {
    const auto* scaffolded = qobject_cast<const ScaffoldPage*>(m_page);
    QAbstractButton* back = scaffolded ? scaffolded->backControl() : nullptr;
    if (!back) {
        close({});
        return;
    }
    // As a tap would: not while the control is switched off or a drawer covers the app bar. The control
    // counts from the moment its screen set it, though the app bar may draw it a little later.
    if (back->isEnabled() && BarcodeScanRouter::isInFront(scaffolded->scaffold()->appBar()))
        back->click();
}

// No layout holds the route or its page, so both must follow the window's size here.
bool OverlayRoute::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return QWidget::eventFilter(watched, event);
}
