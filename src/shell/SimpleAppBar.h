#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

// The app bar of the pages that show no title: either an empty bar in the primary colour with its
// shadow, or a transparent bar without shadow that carries only the back control.
class SimpleAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 56;
    static constexpr int shadowHeight = 4;

    // An empty bar in the primary colour.
    explicit SimpleAppBar(QWidget* parent = nullptr);
    // A transparent bar with the back control.
    explicit SimpleAppBar(std::function<void()> onBack, QWidget* parent = nullptr);

    // Null on the empty bar.
    QToolButton* backButton() const { return m_back; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_filled;
    QToolButton* m_back = nullptr;
};
