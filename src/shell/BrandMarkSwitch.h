#pragma once

#include <QAbstractButton>

class ImageMarchio;
class QGraphicsOpacityEffect;
class QPropertyAnimation;

// The drawer's brand mark, which shows the show-extra switch: the mark in its colours while the
// switch is off, in grey while it is on, cross-fading between the two.
class BrandMarkSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int fadeMs = 200;

    explicit BrandMarkSwitch(bool grey, QWidget* parent = nullptr);

    // Fades to the grey mark (true) or to the coloured one.
    void showGrey(bool grey);
    // How much of the grey mark shows now, 0 to 1.
    qreal greyOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QGraphicsOpacityEffect* m_greyOpacity;
    QPropertyAnimation* m_fade;
};
