/*
 * Makes the menu button, creates a menu in place of the previous one, and places it within the
 * window of its anchor. The caller keeps the pointer that create fills and passes it again at the
 * next opening. The menu has to be filled before popup, which measures it.
 */
#include "shell/AppBarMenu.h"

#include "widgets/AppIcons.h"

#include <QMenu>
#include <QToolButton>
#include <algorithm>

QWidget* AppBarMenu::button(QWidget* owner, std::function<void(QWidget* anchor)> open) {
    auto* more = new QToolButton;
    more->setObjectName(QStringLiteral("menuAction"));
    more->setAutoRaise(true);
    more->setIcon(AppIcons::icon(AppIcons::Icon::MoreVert, 24, Qt::white));
    more->setIconSize(QSize(24, 24));
    QPointer<QWidget> alive(owner);
    QObject::connect(more, &QToolButton::clicked, more, [alive, more, open = std::move(open)] {
        if (alive)
            open(more);
    });
    return more;
}

QMenu* AppBarMenu::create(QWidget* owner, QPointer<QMenu>& previous, const QString& name) {
    // A menu that closed by itself was deleted through WA_DeleteOnClose, which leaves this pointer
    // null, and deleting null does nothing.
    delete previous;
    auto* menu = new QMenu(owner);
    menu->setObjectName(name);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(
        QStringLiteral("QMenu { background: white; } QMenu::item { color: black; font-size: 16px; "
                       "min-height: 48px; padding: 0 16px 0 8px; }"
                       "QMenu::item:selected { background: #EEEEEE; }"));
    previous = menu;
    return menu;
}

void AppBarMenu::popup(QMenu* menu, QWidget* anchor) {
    // Sized with its style sheet, before it is shown, so that its right edge is where it will be.
    menu->ensurePolished();
    const QSize size = menu->sizeHint();
    // Right edges meet: an anchor 40 wide and a menu 200 wide give an x offset of -160.
    QPoint at = anchor->mapToGlobal(QPoint(anchor->width() - size.width(), anchor->height()));
    const QWidget* window = anchor->window();
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    // QRect::right() is left + width - 1, hence the + 1. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp forbids: a menu wider than the window starts
    // at its left edge.
    at.setX(std::clamp(at.x(), inside.left(), std::max(inside.left(), inside.right() + 1 - size.width())));
    // Above the anchor when there is no room for it below.
    if (at.y() + size.height() > inside.bottom() + 1)
        at.setY(std::max(inside.top(), anchor->mapToGlobal(QPoint(0, 0)).y() - size.height()));
    menu->popup(at);
}
