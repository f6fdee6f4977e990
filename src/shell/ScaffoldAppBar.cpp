/*
 * Draws the bar from a provider's state: a row with the left widget, the title and the actions,
 * and below it an optional bottom widget. Each redraw() takes out what the last one put in, then
 * puts in the new set, with m_shown recording the widgets in order; tabStops() walks the same
 * list. A title that content() made, rather than the provider's own widget, is deleted at the next
 * redraw, while other widgets are just taken out.
 */
#include "shell/ScaffoldAppBar.h"

#include "shell/AppBarProvider.h"
#include "shell/MenuIcons.h"
#include "widgets/AppColors.h"
#include "widgets/FocusChain.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

ScaffoldAppBar::ScaffoldAppBar(QWidget* parent)
    : QWidget(parent), m_column(new QVBoxLayout(this)), m_row(new QHBoxLayout()),
      m_drawerButton(new QToolButton(this)), m_color(AppColors::primary) {
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(barHeight);
    // The screens' icon and text buttons light up on the bar's colour as the menu button does; the
    // platform's raised panel would cover their white icons.
    bar->setStyleSheet(
        QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 20px;"
                       " padding: 8px; }"
                       "QToolButton:hover { background: rgba(255, 255, 255, 40); }"
                       "QToolButton:pressed { background: rgba(255, 255, 255, 70); }"));
    bar->setLayout(m_row);
    m_row->setContentsMargins(4, 0, 4, 0);
    m_row->setSpacing(4);
    m_column->addWidget(bar);
    // The fixed policy holds the bar at its hinted height, which grows when a bottom widget is
    // added, and leaves the remaining height to others.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_drawerButton->setObjectName(QStringLiteral("drawerButton"));
    m_drawerButton->setAutoRaise(true);
    m_drawerButton->setIcon(MenuIcons::icon(MenuIcons::Icon::Menu, iconSize, Qt::white));
    m_drawerButton->setIconSize(QSize(iconSize, iconSize));
    m_drawerButton->setFixedSize(48, 48);
    m_drawerButton->setToolTip(QStringLiteral("Menu"));
    m_drawerButton->setStyleSheet(
        QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 24px; }"
                       "QToolButton:hover, QToolButton:focus { background: rgba(255, 255, 255, 40); }"));
    m_drawerButton->hide();
    connect(m_drawerButton, &QToolButton::clicked, this, &ScaffoldAppBar::drawerRequested);
}

void ScaffoldAppBar::takeOut(const QList<QWidget*>& drawnAgain) {
    for (const QPointer<QWidget>& widget : std::as_const(m_shown)) {
        if (!widget)
            continue;
        // One drawn again is never hidden, so that it keeps the keyboard focus and its caret: the
        // search field redraws the bar at every key typed in it.
        if (!drawnAgain.contains(widget))
            widget->hide();
        // m_shown does not say which layout holds a widget, so both are asked; the one without it
        // does nothing.
        m_row->removeWidget(widget);
        m_column->removeWidget(widget);
    }
    m_shown.clear();
    // What is left in the row now is spacing. takeAt() hands over the item, so it has to be
    // deleted here.
    while (QLayoutItem* item = m_row->takeAt(0))
        delete item;
    delete m_ownTitle;
}

void ScaffoldAppBar::put(QWidget* widget, QHBoxLayout* row) {
    if (row)
        row->addWidget(widget);
    else
        m_column->addWidget(widget);
    widget->show();
    m_shown << widget;
}

void ScaffoldAppBar::redraw(const AppBarProvider& provider, bool hasDrawer) {
    // Null entries do no harm, since takeOut() skips shown widgets that are gone before it
    // searches this list.
    QList<QWidget*> drawnAgain{provider.leftIcon, provider.titleWidget, provider.bottom};
    if (!provider.leftIcon && hasDrawer)
        drawnAgain << m_drawerButton;
    for (const QPointer<QWidget>& action : provider.actions)
        drawnAgain << action;
    // The row must be empty before the puts below, because their order is the order on screen and
    // in tabStops().
    takeOut(drawnAgain);
    if (provider.leftIcon) {
        put(provider.leftIcon, m_row);
    } else if (hasDrawer) {
        put(m_drawerButton, m_row);
    } else {
        // With neither a left widget nor a drawer, this gap keeps the title off the edge.
        m_row->addSpacing(12);
    }
    m_title = provider.content(this);
    if (m_title != provider.titleWidget)
        m_ownTitle = m_title;
    put(m_title, m_row);
    m_row->setStretchFactor(m_title, 1);
    for (const QPointer<QWidget>& action : provider.actions)
        if (action)
            put(action, m_row);
    if (provider.bottom)
        put(provider.bottom, nullptr);
}

QList<QWidget*> ScaffoldAppBar::tabStops() const {
    QList<QWidget*> stops;
    for (const QPointer<QWidget>& shown : m_shown) {
        // isVisibleTo() tells whether the widget would show if the bar did, so the stops are right
        // even while the bar itself is hidden.
        if (!shown || !shown->isVisibleTo(this))
            continue;
        // The widget comes before the controls inside it; one with a focus proxy is left out, as
        // its focus goes to the proxy.
        if ((shown->focusPolicy() & Qt::TabFocus) && shown->isEnabled() && !shown->focusProxy())
            stops << shown;
        stops << FocusChain::of(shown);
    }
    return stops;
}

void ScaffoldAppBar::setColor(const QColor& color) {
    m_color = color;
    update();
}

// Covers the whole widget, so the bottom widget lies on the same colour as the row.
void ScaffoldAppBar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), m_color);
}
