#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// An indeterminate circular progress indicator: an arc that turns and grows and shrinks while the
// widget is visible.
class CircularProgressIndicator : public QWidget {
    Q_OBJECT
public:
    static constexpr int diameter = 36;
    static constexpr int strokeWidth = 4;

    explicit CircularProgressIndicator(const QColor& color, QWidget* parent = nullptr);
    CircularProgressIndicator(const QColor& color, int diameterPx, qreal strokePx, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    qreal stroke() const { return m_stroke; }
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color;
    qreal m_stroke;
    QTimer m_frames;
    QElapsedTimer m_clock;
};
