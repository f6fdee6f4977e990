/*
 * Maps the fields onto one cell and passes the optional button to the base as the row's end
 * widget.
 */
#include "shell/ItemInfoButton.h"

#include <QToolButton>

ItemInfoButton::ItemInfoButton(Fields f, Frame frame, QWidget* parent)
    : ItemInfoBase(std::move(frame), parent) {
    ItemInfoCell cell;
    cell.title = f.title;
    cell.hideTitle = f.title.isEmpty();
    cell.value = f.value;
    cell.onTap = f.onTap;
    cell.multiline = f.multiline;
    QToolButton* button = nullptr;
    // Without a button the null pointer goes to setCells(), which then adds nothing after the
    // cell.
    if (!f.icon.isNull() && !f.hideButton) {
        button = new QToolButton;
        button->setObjectName(QStringLiteral("infoButton"));
        // The height comes from m_frame because the parameter has already been moved into the
        // base.
        button->setFixedSize(buttonWidth, m_frame.height);
        button->setIcon(f.icon);
        button->setIconSize(QSize(24, 24));
        button->setAutoRaise(true);
        button->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border: none; }").arg(f.buttonColor.name()));
        if (f.onButtonTap)
            connect(button, &QToolButton::clicked, button, f.onButtonTap);
    }
    setCells({cell}, button);
}
