/*
 * Stacks one page per picture and turns them by drag, key, wheel or dot. Every input ends in
 * setCurrentIndex, which checks the range and keeps the dots in step with the page.
 */
#include "screens/articoli/ArticoliImagesPager.h"

#include "widgets/HorizontalSwipe.h"
#include "widgets/PagerDots.h"

#include <QKeyEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

ArticoliImagesPager::ArticoliImagesPager(const QList<Images>& images, const PageBuilder& build,
                                         bool dotsAlways, int dotSize, QWidget* parent)
    : QWidget(parent), m_pages(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("imagesPager"));
    setFocusPolicy(Qt::StrongFocus);
    // All pages are built at once, in the order of the pictures, so a page's index is its
    // picture's position.
    for (const Images& image : images)
        m_pages->addWidget(build(image));
    connect(new HorizontalSwipe(this), &HorizontalSwipe::swiped, this,
            [this](int step) { setCurrentIndex(currentIndex() + step); });
    if (dotsAlways || images.size() > 1) {
        m_dots = new PagerDots(int(images.size()), dotSize, this);
        connect(m_dots, &PagerDots::pageRequested, this, &ArticoliImagesPager::setCurrentIndex);
    }
}

int ArticoliImagesPager::count() const {
    return m_pages->count();
}

int ArticoliImagesPager::currentIndex() const {
    return m_pages->currentIndex();
}

void ArticoliImagesPager::setCurrentIndex(int index) {
    // Steps past either end are dropped here, so callers may pass the current index plus or minus
    // one unchecked, even with no pages.
    if (index < 0 || index >= count())
        return;
    m_pages->setCurrentIndex(index);
    if (m_dots)
        m_dots->setCurrent(index);
}

void ArticoliImagesPager::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // There is no layout, because the dots lie over the pages. With a width of 300 and dots 60
    // wide, they start at (300 - 60) / 2 = 120.
    m_pages->setGeometry(rect());
    if (m_dots) {
        const QSize hint = m_dots->sizeHint();
        m_dots->setGeometry((width() - hint.width()) / 2, height() - hint.height() - 4, hint.width(),
                            hint.height());
        m_dots->raise();
    }
}

void ArticoliImagesPager::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Right)
        setCurrentIndex(currentIndex() + 1);
    else if (event->key() == Qt::Key_Left)
        setCurrentIndex(currentIndex() - 1);
    else
        QWidget::keyPressEvent(event);
}

void ArticoliImagesPager::wheelEvent(QWheelEvent* event) {
    const int dx = event->angleDelta().x();
    // A purely vertical wheel is passed on, so that a scrolling parent can use it.
    if (dx == 0) {
        event->ignore();
        return;
    }
    setCurrentIndex(currentIndex() + (dx < 0 ? 1 : -1));
}
