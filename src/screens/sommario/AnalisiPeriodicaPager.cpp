/*
 * Keeps a single page widget alive and replaces it whenever the page number changes, having the
 * builder create the new one. Swipes, sideways wheel movement and the arrow keys end in setPage,
 * which holds the lower limit. The mouse and wheel are followed through an event filter placed on
 * the whole widget tree of the page.
 */
#include "screens/sommario/AnalisiPeriodicaPager.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

AnalisiPeriodicaPager::AnalisiPeriodicaPager(int firstPage, PageBuilder builder, QWidget* parent)
    : QWidget(parent), m_builder(std::move(builder)) {
    setObjectName(QStringLiteral("analisiPager"));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setPage(firstPage);
}

void AnalisiPeriodicaPager::setPage(int page) {
    // Page 0 is the first; there is no upper limit here, so the builder must accept any number
    // from 0 up.
    page = std::max(page, 0);
    if (page == m_page)
        return;
    m_page = page;
    QWidget* next = m_builder(page);
    if (m_current) {
        layout()->removeWidget(m_current);
        m_current->hide();
        // Deleted later because a swipe calls this from the event filter, while an event of a
        // widget inside the old page is still being handled.
        m_current->deleteLater();
    }
    m_current = next;
    layout()->addWidget(next);
    watch(next);
    next->show();
}

// Swipes are seen on every widget of the page, since the rows take the mouse first.
void AnalisiPeriodicaPager::watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children())
        if (child->isWidgetType())
            watch(child);
}

bool AnalisiPeriodicaPager::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    // Widgets added after the page was shown, such as rows loaded later, are watched too.
    case QEvent::ChildAdded: {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            watch(child);
        break;
    }
    case QEvent::MouseButtonPress:
        m_pressX = static_cast<QMouseEvent*>(event)->globalPosition().toPoint().x();
        m_pressed = true;
        break;
    case QEvent::MouseButtonRelease:
        if (m_pressed) {
            m_pressed = false;
            // Global positions keep the distance right even if the widget moves between press and
            // release. A move to the left is negative and leads to the next page.
            const int dx = static_cast<QMouseEvent*>(event)->globalPosition().toPoint().x() - m_pressX;
            if (std::abs(dx) >= swipeDistance) {
                setPage(m_page + (dx < 0 ? 1 : -1));
                // Swallows the release, so the row under the mouse does not take the swipe for a
                // click.
                return true;
            }
        }
        break;
    case QEvent::Wheel: {
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        // A mainly vertical movement is left to the page, for its own scrolling.
        if (std::abs(delta.x()) <= std::abs(delta.y()))
            break;
        m_wheelDx += delta.x();
        // Small steps add up until they reach 120, the angle of one usual wheel notch. Three steps
        // of 50 make 150 and turn one page; the 30 left over is dropped.
        if (std::abs(m_wheelDx) >= 120) {
            const int step = m_wheelDx < 0 ? 1 : -1;
            m_wheelDx = 0;
            setPage(m_page + step);
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void AnalisiPeriodicaPager::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Left)
        setPage(m_page - 1);
    else if (event->key() == Qt::Key_Right)
        setPage(m_page + 1);
    else
        QWidget::keyPressEvent(event);
}
