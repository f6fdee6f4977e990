/*
 * Shows a card over a dimmed window and reports how it was closed. open() remembers the focus,
 * covers the window and starts the fade; clicks outside, keys and close requests lead to reject(),
 * and so to done(), which hides the dialog, returns the focus and emits finished(). run() wraps
 * this in a coroutine that ends with the result. One opacity value drives the barrier, the shadow
 * and the card together, and m_open keeps a second open() or done() from repeating the showing or
 * hiding.
 */
#include "widgets/BarrierDialog.h"

#include "core/SignalWait.h"
#include "widgets/FocusChain.h"
#include "widgets/MaterialColors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
// Room kept between the card and the window's edges.
constexpr int horizontalInset = 40;
constexpr int verticalInset = 24;
constexpr int minCardWidth = 280;
constexpr int maxCardWidth = 560;
constexpr int cardRadius = 4;
// The card's elevation: a soft shadow a little below it.
constexpr int shadowSpread = 12;
constexpr int shadowOffset = 6;
constexpr int shadowAlpha = 70;

// Without a context the active window is used; when there is none either, the result is null and
// the dialog becomes a window itself.
QWidget* hostWindow(QWidget* context) {
    return context ? context->window() : QApplication::activeWindow();
}
} // namespace

BarrierDialog::BarrierDialog(QWidget* context)
    : QWidget(hostWindow(context)), m_card(new QFrame(this)), m_cardLayout(new QVBoxLayout(m_card)),
      m_fadeIn(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("dialogBarrier"));
    setProperty(FocusChain::scopeProperty, true);
    // Without a window to draw in, the dialog stands as one of its own.
    if (isWindow())
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    m_card->setObjectName(QStringLiteral("dialogCard"));
    // The card's own rules win over whatever background the window's style sheet gives its children.
    m_card->setStyleSheet(QStringLiteral("#dialogCard { background: white; border-radius: %1px; }"
                                         "#dialogCard QWidget { background: transparent; }")
                              .arg(cardRadius));
    m_card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(0);

    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(horizontalInset, verticalInset, horizontalInset, verticalInset);
    outer->addWidget(m_card, 0, 0, Qt::AlignCenter);

    m_fadeIn->setDuration(transitionMs);
    m_fadeIn->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_fadeIn, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOpacity(value.toReal()); });
    // Once opaque the card is drawn directly again.
    connect(m_fadeIn, &QVariantAnimation::finished, this, [this] { m_card->setGraphicsEffect(nullptr); });
    // A child is not resized with its parent, so the parent's resizes are watched to keep the
    // whole window covered.
    if (!isWindow())
        parentWidget()->installEventFilter(this);
    m_card->installEventFilter(this);
}

QCoro::Task<int> BarrierDialog::run() {
    open();
    // done() tells every call, so a second one may come before the first has been taken.
    SignalWait ending(this, &BarrierDialog::finished);
    const std::optional<int> result = co_await ending;
    co_return *result;
}

void BarrierDialog::open() {
    if (m_open)
        return;
    m_open = true;
    m_focusHold.hold();
    // Has to be read before focusFirst() moves the focus into the dialog.
    m_returnFocus = FocusReturn(window()->focusWidget());
    coverWindow();
    m_cardOpacity = new QGraphicsOpacityEffect(m_card);
    m_card->setGraphicsEffect(m_cardOpacity);
    // Set before show(), so that the dialog does not flash at full strength before the fade
    // begins.
    setOpacity(0);
    show();
    raise();
    focusFirst();
    m_fadeIn->setStartValue(0.0);
    m_fadeIn->setEndValue(1.0);
    m_fadeIn->start();
}

void BarrierDialog::done(int result) {
    if (m_open) {
        m_open = false;
        m_focusHold.release();
        m_fadeIn->stop();
        // Has to come before hide(): the picture is taken only of a visible dialog.
        fadeOutSnapshot();
        // The focus goes back only if it is still in the dialog and its former holder is visible;
        // focus that has already moved elsewhere is left alone.
        if (QWidget* below = m_returnFocus.control();
            contains(window()->focusWidget()) && below && below->isVisible())
            m_returnFocus.give();
        hide();
    }
    // Emitted even when the dialog was not open, so each call to done() is reported.
    Q_EMIT finished(result);
}

void BarrierDialog::setOpacity(qreal opacity) {
    m_opacity = opacity;
    // Null once the fade has finished, because removing the effect from the card deletes it.
    if (m_cardOpacity)
        m_cardOpacity->setOpacity(opacity);
    update();
}

void BarrierDialog::fadeOutSnapshot() {
    if (isWindow() || !isVisible())
        return;
    // The dialog goes at once; a picture of it fades where it was, taking no input.
    auto* snapshot = new QLabel(parentWidget());
    snapshot->setObjectName(QStringLiteral("dialogFadeOut"));
    snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
    snapshot->setFocusPolicy(Qt::NoFocus);
    snapshot->setPixmap(grab());
    snapshot->setGeometry(geometry());
    auto* opacity = new QGraphicsOpacityEffect(snapshot);
    snapshot->setGraphicsEffect(opacity);
    // Kept beneath the dialog, so it comes into view only when the dialog itself is hidden.
    snapshot->stackUnder(this);
    snapshot->show();
    auto* fade = new QPropertyAnimation(opacity, "opacity", snapshot);
    fade->setDuration(transitionMs);
    fade->setEasingCurve(QEasingCurve::OutQuad);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // Deleting the picture also deletes its effect and the animation, which are its children.
    connect(fade, &QAbstractAnimation::finished, snapshot, &QObject::deleteLater);
    fade->start();
}

void BarrierDialog::coverWindow() {
    const QRect area = !isWindow() ? parentWidget()->rect()
                       : screen()  ? screen()->availableGeometry()
                                   : QRect(0, 0, 800, 600);
    setGeometry(area);
    const int available = area.width() - 2 * horizontalInset;
    // A window 1000 wide leaves 920, so the standard card is 560 wide; one 500 wide leaves 420 and
    // the card takes all of it. A set width of 400 gives 400 in both.
    const int width = m_cardWidth > 0 ? qMin(m_cardWidth, available)
                                      : qMax(qMin(minCardWidth, available), qMin(maxCardWidth, available));
    m_card->setFixedWidth(width);
}

bool BarrierDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        coverWindow();
    // The shadow around the card is the barrier's own drawing: it follows the card's size.
    if (watched == m_card && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        update();
    return QWidget::eventFilter(watched, event);
}

void BarrierDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (isWindow())
        p.fillRect(rect(), palette().window());
    QColor barrier = MaterialColors::barrier;
    barrier.setAlphaF(barrier.alphaF() * m_opacity);
    p.fillRect(rect(), barrier);

    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Each of the passes below adds a thin layer. At full opacity that is 70 / 12, rounded to an
    // alpha of 6; the layers overlap near the card and thin out to a single one at the outer edge.
    p.setBrush(QColor(0, 0, 0, qRound(shadowAlpha * m_opacity / shadowSpread)));
    const QRectF below = QRectF(m_card->geometry()).translated(0, shadowOffset);
    for (int grow = 1; grow <= shadowSpread; ++grow)
        p.drawRoundedRect(below.adjusted(-grow, -grow, grow, grow), cardRadius + grow, cardRadius + grow);
}

bool BarrierDialog::contains(const QWidget* widget) const {
    return widget && (widget == this || isAncestorOf(widget));
}

bool BarrierDialog::isOutsideCard(const QPoint& pos) const {
    return !m_card->geometry().contains(pos);
}

void BarrierDialog::mousePressEvent(QMouseEvent* event) {
    // The press is remembered so that only a click that both starts and ends outside the card
    // dismisses; a drag out of the card, such as a text selection, does not.
    m_pressedOutside = event->button() == Qt::LeftButton && isOutsideCard(event->position().toPoint());
    event->accept();
}

void BarrierDialog::mouseReleaseEvent(QMouseEvent* event) {
    const bool tappedOutside = m_pressedOutside && isOutsideCard(event->position().toPoint());
    // Reset before reject() can run, so that the next release needs a press of its own.
    m_pressedOutside = false;
    event->accept();
    if (tappedOutside && m_dismissible)
        reject();
}

void BarrierDialog::wheelEvent(QWheelEvent* event) {
    // Accepted so that scrolling does not pass on to the parent window's widgets.
    event->accept();
}

void BarrierDialog::keyPressEvent(QKeyEvent* event) {
    // No key reaches the window below.
    event->accept();
    if ((event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) && m_closable)
        reject();
}

void BarrierDialog::closeEvent(QCloseEvent* event) {
    // The close itself is always declined; hiding is left to done(), so the focus return and
    // finished() are not skipped.
    event->ignore();
    if (m_closable)
        reject();
}

void BarrierDialog::focusFirst() {
    // Focus already inside the dialog stays where it is.
    if (contains(window()->focusWidget()))
        return;
    const QList<QWidget*> chain = FocusChain::of(this);
    if (chain.isEmpty())
        setFocus(Qt::OtherFocusReason); // so that Escape and the back key reach the dialog
    else
        initialFocus(chain.first())->setFocus(Qt::OtherFocusReason);
}

bool BarrierDialog::focusNextPrevChild(bool next) {
    if (!m_open)
        return QWidget::focusNextPrevChild(next);
    // Tab and Backtab go round the dialog's own controls.
    FocusChain::move(this, next);
    // True tells Qt the move has been handled, so it does not carry the focus on to the window
    // below.
    return true;
}
