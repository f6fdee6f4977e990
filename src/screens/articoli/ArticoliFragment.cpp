/*
 * Hosts one catalogue page at a time above a bottom bar and swaps it when another tab is chosen.
 * The constructor stores the view as a template, sets up the page host and the bar, then builds
 * the first page. A tap on the bar goes through setCurrentIndex to buildPage, which drops the old
 * page and creates the next one from a copy of the template.
 */
#include "screens/articoli/ArticoliFragment.h"

#include "screens/articoli/ArticoliPageState.h"
#include "screens/dispositivi/RawBarcodeScan.h"
#include "widgets/AppIcons.h"
#include "widgets/BottomNavigationBar.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
// The icon is captured by value, since the returned function is kept by the bar and runs after
// this call has ended.
std::function<QPixmap(const QColor&)> iconOf(AppIcons::Icon icon) {
    return [icon](const QColor& color) {
        return AppIcons::pixmap(icon, BottomNavigationBar::iconSize, color);
    };
}

QPixmap lightning(const QColor& color) {
    return AppIcons::drawOnGrid(BottomNavigationBar::iconSize, [&color](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPolygon(QPolygonF{{14, 2}, {5, 14}, {11, 14}, {9, 22}, {19, 9}, {13, 9}});
    });
}
} // namespace

ArticoliFragment::ArticoliFragment(BaseListFragment view, QWidget* parent)
    : ArticoliFragment(std::move(view), nullptr, {}, parent) {}

ArticoliFragment::ArticoliFragment(BaseListFragment view, std::shared_ptr<DocT> docT,
                                   std::function<void(const Articoli&)> onArticoloSelected, QWidget* parent)
    : BaseState(parent) {
    // Only the base part of the template is assigned here. The document and the callback follow,
    // while the page number is set on a copy at each build.
    static_cast<BaseListFragment&>(m_view) = std::move(view);
    m_view.docT = std::move(docT);
    m_view.onArticoloSelected = std::move(onArticoloSelected);
    setObjectName(QStringLiteral("ArticoliFragment"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#ArticoliFragment { background: white; }"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The wedge capture stays while the pages change inside it.
    auto* pageHost = new QWidget;
    m_pageLayout = new QVBoxLayout(pageHost);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(new RawBarcodeScan(pageHost), 1);
    m_bar = new BottomNavigationBar({{QStringLiteral("Elenco"), iconOf(AppIcons::Icon::ListBulleted)},
                                     {QStringLiteral("Categorie"), iconOf(AppIcons::Icon::Apps)},
                                     {QStringLiteral("Offerte"), &lightning}});
    connect(m_bar, &BottomNavigationBar::tapped, this, &ArticoliFragment::setCurrentIndex);
    m_layout->addWidget(m_bar);
    buildPage();
}

void ArticoliFragment::setCurrentIndex(int index) {
    // Choosing the page already shown does nothing, so its state is kept rather than built afresh.
    if (index == m_index)
        return;
    m_index = index;
    m_bar->setCurrentIndex(index);
    buildPage();
}

void ArticoliFragment::buildPage() {
    // Null on the first call, from the constructor. Later the old page leaves the layout and is
    // hidden at once, because deleteLater keeps it alive until control returns to the event loop.
    if (m_page) {
        m_pageLayout->removeWidget(m_page);
        m_page->hide();
        // Deleted later, so that its tear-down cancels its subscriptions.
        m_page->deleteLater();
    }
    ArticoliInnerFragment fragment = m_view;
    fragment.page = m_index;
    m_page = ArticoliInnerFragment::createState(fragment);
    m_pageLayout->addWidget(m_page);
    // A child added to a visible parent stays hidden until it is shown. During construction this
    // is skipped, and the page appears together with the fragment.
    if (isVisible())
        m_page->show();
}
