/*
 * Stacks the app bar over one body in a column and adds a drawer at either side. The bar's
 * drawerRequested signal leads to openDrawer(), which asks the builder for content, and the
 * drawer's closed signal throws that content away. redraw() passes a provider's state to the bar
 * and to the end drawer. Tab follows tabStops(), worked out anew at each step from what the bar
 * and the body hold at that moment.
 */
#include "shell/Scaffold.h"

#include "shell/AppBarProvider.h"
#include "shell/LazyListView.h"
#include "shell/ScaffoldAppBar.h"
#include "shell/SlidingDrawer.h"
#include "widgets/FocusChain.h"

#include <QApplication>
#include <QVBoxLayout>

Scaffold::Scaffold(QWidget* parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_appBar(new ScaffoldAppBar(this)),
      m_drawer(new SlidingDrawer(SlidingDrawer::Side::Start, this)),
      m_endDrawer(new SlidingDrawer(SlidingDrawer::Side::End, this)) {
    m_drawer->setObjectName(QStringLiteral("mainDrawer"));
    m_endDrawer->setObjectName(QStringLiteral("filtersDrawer"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_appBar);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    connect(m_appBar, &ScaffoldAppBar::drawerRequested, this, &Scaffold::openDrawer);
    connect(m_drawer, &SlidingDrawer::closed, this, [this] {
        if (QWidget* content = m_drawer->content()) {
            // The drawer lets go of the content before the delayed deletion, so that an opening in
            // between finds none and builds afresh.
            m_drawer->setContent(nullptr);
            content->deleteLater();
        }
    });
}

void Scaffold::setBody(QWidget* body) {
    if (m_body == body)
        return;
    if (m_body) {
        // Leaving the layout does not hide a widget, so the old body would otherwise stay on
        // screen.
        m_body->hide();
        m_layout->removeWidget(m_body);
    }
    m_body = body;
    if (body) {
        m_layout->addWidget(body, 1);
        body->show();
    }
    // A page chosen in the drawer takes the keyboard once the drawer has closed; its list then takes it.
    if (body && m_drawer->isVisible())
        m_drawer->setFocusBelow(body);
}

QList<QWidget*> Scaffold::tabStops() const {
    QList<QWidget*> stops = m_appBar->tabStops();
    if (!m_body)
        return stops;
    QList<QWidget*> last;
    for (QWidget* control : FocusChain::of(m_body)) {
        // The climb starts at the parent, so a list below the body stays a stop itself while the
        // controls in its rows are left out.
        const auto inList = [control, this] {
            for (const QWidget* up = control->parentWidget(); up && up != m_body; up = up->parentWidget())
                if (qobject_cast<const LazyListView*>(up))
                    return true;
            return false;
        };
        if (inList())
            continue;
        (control->property(FocusChain::lastProperty).toBool() ? last : stops) << control;
    }
    return stops + last;
}

bool Scaffold::focusNextPrevChild(bool next) {
    const QList<QWidget*> stops = tabStops();
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    if (at < 0)
        return QWidget::focusNextPrevChild(next);
    const qsizetype count = stops.size();
    // Adding count - 1 steps back without going below zero: with 5 stops, Shift+Tab from stop 0
    // gives (0 + 4) % 5 = 4, the last one.
    stops.at((at + (next ? 1 : count - 1)) % count)
        ->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void Scaffold::setDrawerBuilder(DrawerBuilder builder) {
    m_drawerBuilder = std::move(builder);
}

void Scaffold::openDrawer() {
    if (!m_drawerBuilder || m_drawer->isOpen())
        return;
    if (!m_drawer->content())
        m_drawer->setContent(m_drawerBuilder());
    m_drawer->open();
}

void Scaffold::closeDrawer() {
    m_drawer->close();
}

bool Scaffold::isDrawerOpen() const {
    return m_drawer->isOpen();
}

QWidget* Scaffold::drawer() const {
    return m_drawer->content();
}

void Scaffold::openEndDrawer() {
    if (m_endDrawer->content())
        m_endDrawer->open();
}

void Scaffold::closeEndDrawer() {
    m_endDrawer->close();
}

bool Scaffold::isEndDrawerOpen() const {
    return m_endDrawer->isOpen();
}

void Scaffold::redraw(const AppBarProvider& provider) {
    m_appBar->redraw(provider, hasDrawer());
    // Only a different widget closes the end drawer, so redrawing the bar with the same filters
    // leaves an open one alone.
    if (m_endDrawer->content() != provider.filtersDrawer) {
        m_endDrawer->close();
        m_endDrawer->setContent(provider.filtersDrawer);
    }
}
