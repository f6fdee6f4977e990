#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class ShrinkToFitLabel;

// The state badge of verification lines and lots: a fully rounded 60 by 20 box of the state's colour
// with its text in white, shrunk to fit.
class VerificheDocStatusBadge : public QWidget {
    Q_OBJECT
public:
    static constexpr int badgeWidth = 60;
    static constexpr int badgeHeight = 20;

    VerificheDocStatusBadge(const QString& text, const QColor& color, QWidget* parent = nullptr);

    QString text() const;
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShrinkToFitLabel* m_label;
    QColor m_color;
};
