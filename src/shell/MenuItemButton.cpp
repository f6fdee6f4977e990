/*
 * Builds a button from a menu item and keeps its enabled state and progress ring in step with the
 * item's busy mark.
 */
#include "shell/MenuItemButton.h"

#include "widgets/CircularProgressIndicator.h"
#include "widgets/MaterialColors.h"

MenuItemButton::MenuItemButton(MenuItemDefinition item, int titlePixelSize, int ringSize, QWidget* parent)
    : QAbstractButton(parent), m_item(std::move(item)),
      m_ring(new CircularProgressIndicator(MaterialColors::grey600, ringSize, 2, this)) {
    setText(m_item.title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    QFont titleFont = font();
    titleFont.setPixelSize(titlePixelSize);
    titleFont.setWeight(QFont::Medium);
    setFont(titleFont);
    m_item.watchBusy(this, [this] { followBusy(); });
    // The watch reports changes only, so a button made while the item is already busy needs this
    // first reading.
    followBusy();
}

void MenuItemButton::followBusy() {
    const bool busy = isBusy();
    setEnabled(!busy);
    m_ring->setVisible(busy);
    update();
}
