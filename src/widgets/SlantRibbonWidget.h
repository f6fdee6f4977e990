#pragma once

#include "widgets/SlantRibbon.h"

#include <QWidget>

// A price-origin ribbon drawn in a 30 × 30 corner box; the owner places it in the corner.
class SlantRibbonWidget : public QWidget {
    Q_OBJECT
public:
    SlantRibbonWidget(SlantRibbon ribbon, SlantRibbon::Corner corner, QWidget* parent = nullptr);

    const SlantRibbon& ribbon() const { return m_ribbon; }
    SlantRibbon::Corner corner() const { return m_corner; }
    // Keeps the box in its corner of the parent.
    void place();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SlantRibbon m_ribbon;
    SlantRibbon::Corner m_corner;
};
