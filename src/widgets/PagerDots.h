#pragma once

#include <QWidget>

// The page dots of a horizontal pager: grey, the current one orange; a click on a dot asks for its page.
class PagerDots : public QWidget {
    Q_OBJECT
public:
    static constexpr int gap = 8;

    PagerDots(int count, int dotSize, QWidget* parent = nullptr);

    int count() const { return m_count; }
    int dotSize() const { return m_dotSize; }
    int current() const { return m_current; }
    void setCurrent(int index);
    QColor dotColor(int index) const;
    QSize sizeHint() const override;

Q_SIGNALS:
    void pageRequested(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_count;
    int m_dotSize;
    int m_current = 0;
};
