#include "screens/dispositivi/RawBarcodeScan.h"

#include "core/PrefManager.h"
#include "widgets/BarcodeScanRouter.h"
#include "widgets/InkWell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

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
    // Keys go to the focused widget, wherever it sits in the content: one filter sees them all.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &RawBarcodeScan::focusChanged);
}

RawBarcodeScan::~RawBarcodeScan() {
    // The content goes after this part of the capture, giving its focus away.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void RawBarcodeScan::setOverlayShown(bool shown) {
    if (!m_veil)
        return;
    m_veil->setVisible(shown && !PrefManager::barcodeScannerIsIntegrated());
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
    if (event->type() == QEvent::KeyPress && listens(watched) && !PrefManager::barcodeScannerIsIntegrated()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat())
            m_buffer.handleKey(key->text());
    }
    return false;
}

void RawBarcodeScan::focusChanged(QWidget* old, QWidget* now) {
    // The focus goes nowhere, or away from a widget that was just hidden or is on its way out (a page
    // sliding away): what held it has closed. The widget it goes to next is a chance one.
    const bool closed = !now || (old && (!old->isVisible() || !BarcodeScanRouter::isInFront(old)));
    if (closed && !(now && listens(now)))
        QMetaObject::invokeMethod(this, &RawBarcodeScan::takeFocusBack, Qt::QueuedConnection);
}

void RawBarcodeScan::takeFocusBack() {
    // Only the screen in front, in the window the user works in; a capture in front that already took
    // the focus keeps it.
    if (PrefManager::barcodeScannerIsIntegrated() || !isVisible() || !window()->isActiveWindow() ||
        !BarcodeScanRouter::isInFront(this))
        return;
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

// A key is handed first to the focused widget, then to its parents: only that first delivery counts.
bool RawBarcodeScan::listens(QObject* receiver) const {
    QWidget* focused = QApplication::focusWidget();
    if (receiver != focused || !focused)
        return false;
    return focused == m_focusNode || isAncestorOf(focused);
}
