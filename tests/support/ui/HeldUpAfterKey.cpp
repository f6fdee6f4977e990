#include "support/ui/HeldUpAfterKey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>

HeldUpAfterKey::HeldUpAfterKey(int key, std::chrono::milliseconds stall) : m_key(key), m_stall(stall) {
    qApp->installEventFilter(this);
}

HeldUpAfterKey::~HeldUpAfterKey() {
    qApp->removeEventFilter(this);
}

bool HeldUpAfterKey::eventFilter(QObject*, QEvent* event) {
    // Every key press from the keyboard is announced by its shortcut check first, even one that the scan
    // watch then holds back; a key that goes on to a parent is announced again with the same moment.
    if (event->type() != QEvent::ShortcutOverride || m_done)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() == Qt::Key_Shift || key->key() == Qt::Key_Control || key->timestamp() == m_lastStamp)
        return false;
    m_lastStamp = key->timestamp();
    if (m_seen++ < m_key)
        return false;
    m_done = true;
    QTimer::singleShot(0, this, [this] {
        QThread::msleep(static_cast<unsigned long>(m_stall.count()));
        QCoreApplication::processEvents();
    });
    return false;
}
