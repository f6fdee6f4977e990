#include "shell/AppBarMenu.h"

#include "widgets/AppIcons.h"

#include <QMenu>
#include <QToolButton>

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
    menu->popup(anchor->mapToGlobal(QPoint(anchor->width() - menu->sizeHint().width(), anchor->height())));
}
