#pragma once

#include "models/Images.h"

#include <QList>
#include <QWidget>
#include <functional>

class PagerDots;
class QStackedWidget;

// A horizontal pager of an article's pictures, one page each, with page dots over its bottom. Pages turn
// with a sideways drag, the arrow keys, a sideways wheel or a click on a dot.
class ArticoliImagesPager : public QWidget {
    Q_OBJECT
public:
    using PageBuilder = std::function<QWidget*(const Images&)>;

    // Without `dotsAlways` a single picture shows no dots; `dotSize` is each dot's width.
    ArticoliImagesPager(const QList<Images>& images, const PageBuilder& build, bool dotsAlways, int dotSize,
                        QWidget* parent = nullptr);

    int count() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    // The dots, or null when none show.
    PagerDots* dots() const { return m_dots; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QStackedWidget* m_pages;
    PagerDots* m_dots = nullptr;
};
