/*
 * Wraps a page's content and decides whether the page may be left. The back keys and outside
 * callers both end in requestLeave(), which awaits the check and emits leaveAccepted() on a yes.
 */
#include "widgets/BackGuard.h"

#include "widgets/BackKeyTaker.h"
#include "widgets/PageHold.h"

#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

BackGuard::BackGuard(QWidget* content, LeaveCheck check, QWidget* parent)
    : QWidget(parent), m_content(content), m_check(std::move(check)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

QCoro::Task<bool> BackGuard::requestLeave() {
    // An action under way holds the page: leaving is refused before anything is checked.
    if (m_checking || PageHold::isHeld(this))
        co_return false;
    // The guard may be destroyed while the check is awaited, so no member is touched afterwards
    // until this pointer has been tested.
    QPointer<BackGuard> self(this);
    m_checking = true;
    bool mayLeave = false;
    try {
        mayLeave = m_check ? co_await m_check() : true;
    } catch (...) {
        mayLeave = false;
    }
    if (!self)
        co_return false;
    m_checking = false;
    // A page hidden during the check stays put, even on a yes.
    if (!mayLeave || !isVisible())
        co_return false;
    emit leaveAccepted();
    co_return true;
}

void BackGuard::keyPressEvent(QKeyEvent* event) {
    const bool backKey = event->key() == Qt::Key_Back || event->key() == Qt::Key_Escape;
    if (backKey && !BackKeyTaker::isAround(this)) {
        event->accept();
        static_cast<void>(requestLeave());
        return;
    }
    QWidget::keyPressEvent(event);
}
