#pragma once

#include <QWidget>
#include <functional>

// A horizontal pager over numbered pages, one shown at a time and made afresh each time it is shown:
// a sideways swipe (a drag or a horizontal scroll) or the left and right keys go to the page before or
// after. Pages run from 0 upwards without end.
class AnalisiPeriodicaPager : public QWidget {
    Q_OBJECT
public:
    using PageBuilder = std::function<QWidget*(int page)>;

    static constexpr int swipeDistance = 60;

    AnalisiPeriodicaPager(int firstPage, PageBuilder builder, QWidget* parent = nullptr);

    int currentPage() const { return m_page; }
    QWidget* currentWidget() const { return m_current; }
    // Below 0 stays on 0.
    void setPage(int page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void watch(QObject* object);

    PageBuilder m_builder;
    int m_page = -1;
    QWidget* m_current = nullptr;
    int m_pressX = 0;
    bool m_pressed = false;
    int m_wheelDx = 0;
};
