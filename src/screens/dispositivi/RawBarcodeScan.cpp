#include "screens/dispositivi/RawBarcodeScan.h"

#include "core/PrefManager.h"
#include "widgets/BarcodeScanRouter.h"
#include "widgets/InkWell.h"
#include "widgets/WedgeScanWatch.h"

#include <QApplication>
#include <QFocusEvent>
#include <QVBoxLayout>
#include <utility>

RawBarcodeScan::RawBarcodeScan(QWidget* child, QWidget* focusNode, bool withOverlay, QWidget* parent)
    : BaseState(parent), m_focusNode(focusNode ? focusNode : this) {
    setObjectName(QStringLiteral("rawBarcodeScan"));
    if (!focusNode)
        setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    if (withOverlay) {
        m_veil = new InkWell(this);
        m_veil->setObjectName(QStringLiteral("scanVeil"));
        m_veil->setBackground(veilColor);
        m_veil->hide();
        connect(m_veil, &InkWell::tapped, this, &RawBarcodeScan::checkFocus);
    }
    // The focus comes to a widget of the screen's window wherever it sits: one filter sees it all.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &RawBarcodeScan::focusChanged);
}

RawBarcodeScan::~RawBarcodeScan() {
    // The content goes after this part of the capture, giving its focus away.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

bool RawBarcodeScan::isOn() {
    return !PrefManager::barcodeScannerIsIntegrated();
}

void RawBarcodeScan::setOverlayShown(bool shown) {
    if (!m_veil)
        return;
    m_veil->setVisible(shown && isOn());
    m_veil->setGeometry(rect());
    m_veil->raise();
}

bool RawBarcodeScan::isVeilShown() const {
    return m_veil && m_veil->isVisible();
}

void RawBarcodeScan::checkFocus() {
    if (!m_focusNode || m_focusNode->hasFocus())
        return;
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    m_focusNode->setFocus(Qt::OtherFocusReason);
}

bool RawBarcodeScan::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && std::exchange(m_afterRelease, false))
        takeFocusBackLater();
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
        return false;
    // A click on a button, or the focus handed back to one as a dialog closes: the screen's keys go to
    // the capture again. Tab and Backtab are a person moving through the controls on purpose.
    const auto* widget = static_cast<const QWidget*>(watched);
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    if ((reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason || reason == Qt::PopupFocusReason ||
         reason == Qt::ActiveWindowFocusReason) &&
        widget->window() == window() && !holds(widget) && !WedgeScanWatch::takesText(widget))
        takeFocusBackLater();
    return false;
}

void RawBarcodeScan::focusChanged(QWidget* old, QWidget* now) {
    // The focus goes nowhere, or away from a widget that was just hidden or is on its way out (a page
    // sliding away): what held it has closed. The widget it goes to next is a chance one.
    const bool closed = !now || (old && (!old->isVisible() || !BarcodeScanRouter::isInFront(old)));
    if (closed && !(now && holds(now)))
        takeFocusBackLater();
}

void RawBarcodeScan::takeFocusBackLater() {
    QMetaObject::invokeMethod(this, &RawBarcodeScan::takeFocusBack, Qt::QueuedConnection);
}

void RawBarcodeScan::takeFocusBack() {
    // Only the screen in front, in the window the user works in; a capture in front that already took
    // the focus keeps it.
    if (!isOn() || !isVisible() || !window()->isActiveWindow() || !BarcodeScanRouter::isInFront(this))
        return;
    // A button pressed and not yet released would lose its click with the focus.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        m_afterRelease = true;
        return;
    }
    for (const QWidget* w = QApplication::focusWidget(); w && w->isVisible(); w = w->parentWidget())
        if (w == m_focusNode || (qobject_cast<const RawBarcodeScan*>(w) && BarcodeScanRouter::isInFront(w)))
            return;
    checkFocus();
}

void RawBarcodeScan::resizeEvent(QResizeEvent* event) {
    BaseState::resizeEvent(event);
    if (m_veil)
        m_veil->setGeometry(rect());
}

bool RawBarcodeScan::holds(const QWidget* widget) const {
    return widget == m_focusNode || isAncestorOf(widget);
}
