/*
 * Runs the article's detail screen: a list of pages with their builders, one live page at a time,
 * and an editing mode around the card. The page list is fixed at construction, and its order gives
 * the navigation bar its indexes. Editing works on a clone, which endEditing() copies back into
 * the shared article or throws away. Every switch of mode goes through showEditing(), which brings
 * the user to the card and redraws it.
 */
#include "screens/articoli/ArticoliDetails.h"

#include "data/Params.h"
#include "screens/articoli/ArticoliImagesPager.h"
#include "screens/articoli/ArticoliImmaginiFragment.h"
#include "screens/articoli/ArticoliMovimentiFragment.h"
#include "screens/articoli/ArticoliNoteFragment.h"
#include "screens/articoli/ArticoliSchedaFragment.h"
#include "screens/articoli/ArticoliTaglieColoriFragment.h"
#include "screens/clienti/ClientiFornitoriIcons.h"
#include "shell/DetailResult.h"
#include "shell/MenuIcons.h"
#include "shell/OverlayRoute.h"
#include "shell/ScaffoldBloc.h"
#include "widgets/AppIcons.h"
#include "widgets/BottomNavigationBar.h"
#include "widgets/CameraFab.h"

#include <QVBoxLayout>

namespace {
// The icons are given as functions of a colour, so the bar can ask for the same icon in different
// colours. The last page type leaves the switch and takes the final return, which keeps a value
// returned on every path.
BottomNavigationBar::Item itemOf(ArticoliDetails::PagesType type) {
    using T = ArticoliDetails::PagesType;
    constexpr int size = BottomNavigationBar::iconSize;
    switch (type) {
    case T::scheda:
        return {QStringLiteral("Scheda"), [](const QColor& color) {
                    return ClientiFornitoriIcons::pixmap(ClientiFornitoriIcons::Icon::AccountBoxOutline, size,
                                                         color);
                }};
    case T::immagini:
        return {QStringLiteral("Immagini"), [](const QColor& color) {
                    return AppIcons::pixmap(AppIcons::Icon::Image, size, color);
                }};
    case T::note:
        return {QStringLiteral("Note"), [](const QColor& color) {
                    return MenuIcons::pixmap(MenuIcons::Icon::Notebook, size, color);
                }};
    case T::movimenti:
        return {QStringLiteral("Movimenti"), [](const QColor& color) {
                    return MenuIcons::pixmap(MenuIcons::Icon::BarChart, size, color);
                }};
    case T::taglieColori:
        break;
    }
    return {QStringLiteral("Taglie e Colori"), [](const QColor& color) {
                return MenuIcons::pixmap(MenuIcons::Icon::Labels, size, color);
            }};
}
} // namespace

ArticoliDetails::ArticoliDetails(std::shared_ptr<Articoli> articolo, bool returnModel,
                                 ScaffoldBloc* scaffoldBloc, QWidget* parent)
    : EditableDetailState(BaseFragment{scaffoldBloc, false, std::nullopt}, parent),
      m_articolo(std::move(articolo)), m_returnModel(returnModel), m_editing(m_articolo->isNuovo) {
    setObjectName(QStringLiteral("ArticoliDetails"));
    // For a new article the edit copy is the article itself, so edits go straight into it and
    // endEditing() finds nothing to copy back.
    if (m_editing)
        m_editCopy = m_articolo;

    // Each page is built from the screen's article, never from the edit copy.
    const BaseFragment pageView{scaffoldBloc, false, std::nullopt};
    BaseListFragment listView;
    listView.scaffoldBloc = scaffoldBloc;
    // The card must stay first: showEditing() returns to it by index 0.
    addPage(PagesType::scheda, [this, pageView] { return new ArticoliSchedaFragment(pageView, *this); });
    addPage(PagesType::immagini,
            [this, pageView] { return new ArticoliImmaginiFragment(*m_articolo, pageView); });
    addPage(PagesType::note, [this, pageView] { return new ArticoliNoteFragment(*m_articolo, pageView); });
    // Without loaded parameters the movements page is left out, just as when the right is missing.
    const auto params = Params::current();
    if (params && params->rights.articoli_movimenti)
        addPage(PagesType::movimenti,
                [this, listView] { return new ArticoliMovimentiFragment(*m_articolo, listView, true); });
    if (showTaglieColori())
        addPage(PagesType::taglieColori,
                [this, listView] { return new ArticoliTaglieColoriFragment(*m_articolo, listView, true); });

    QList<BottomNavigationBar::Item> items;
    // The items follow the order of m_pages, so an index tapped on the bar is also the index of
    // the page.
    for (const Page& page : std::as_const(m_pages))
        items << itemOf(page.type);
    auto* pageArea = new QWidget;
    m_pageHolder = new QVBoxLayout(pageArea);
    m_pageHolder->setContentsMargins(0, 0, 0, 0);
    buildFrame(pageArea, items);
    connect(navigationBar(), &BottomNavigationBar::tapped, this, &ArticoliDetails::setCurrentIndex);
    showPage();
}

// A type already present is ignored, so the first builder registered for it stays.
void ArticoliDetails::addPage(PagesType type, std::function<QWidget*()> build) {
    for (const Page& page : std::as_const(m_pages))
        if (page.type == type)
            return;
    m_pages << Page{type, std::move(build)};
}

QList<ArticoliDetails::PagesType> ArticoliDetails::pageTypes() const {
    QList<PagesType> types;
    for (const Page& page : m_pages)
        types << page.type;
    return types;
}

// Gives the edit copy while editing and the stored article otherwise, so callers should ask again
// after a change of mode instead of keeping the pointer.
std::shared_ptr<Articoli> ArticoliDetails::articolo() const {
    return m_editing && m_editCopy ? m_editCopy : m_articolo;
}

// Both settings must be on and the article itself must have sizes and colours; missing parameters
// count as no.
bool ArticoliDetails::showTaglieColori() const {
    const auto params = Params::current();
    return params && params->gestioneTaglieColori && params->gestioneTaglieColoriAdv &&
           m_articolo->haveTaglieColori();
}

// Tapping the current page does nothing, which keeps that page and its state from being rebuilt.
void ArticoliDetails::setCurrentIndex(int index) {
    if (index < 0 || index >= m_pages.size() || index == m_currentIndex)
        return;
    m_currentIndex = index;
    navigationBar()->setCurrentIndex(index);
    showPage();
}

// Expects m_currentIndex to be a valid position in m_pages. The old page is hidden at once but
// deleted later, since the call may come from one of its own handlers.
void ArticoliDetails::showPage() {
    // The page left goes with its state; it is built anew when shown again.
    if (m_current) {
        m_pageHolder->removeWidget(m_current);
        m_current->hide();
        m_current->deleteLater();
    }
    m_current = m_pages.at(m_currentIndex).build();
    m_pageHolder->addWidget(m_current);
}

// A page that is not a BaseFragmentState is passed over.
void ArticoliDetails::refreshAppBar() {
    if (auto* page = qobject_cast<BaseFragmentState*>(currentPage()))
        page->refreshAppBar();
}

// The mode changes only once the clone is complete, so a clone that throws leaves the screen as it
// was. The local pointer keeps the article alive during the wait, even if the screen is closed.
QCoro::Task<> ArticoliDetails::beginEditing() {
    QPointer<ArticoliDetails> self(this);
    const std::shared_ptr<Articoli> articolo = m_articolo;
    auto cloning = articolo->clone();
    Articoli copy = co_await std::move(cloning);
    if (!self)
        co_return;
    m_editCopy = std::make_shared<Articoli>(std::move(copy));
    m_modifiedListini = false;
    m_editing = true;
    showEditing();
}

// Confirming copies the values into the existing article instead of replacing the pointer, so
// others who share that object see the new values. The copy finishes before the guard is checked,
// and so is completed even if the screen has gone.
QCoro::Task<> ArticoliDetails::endEditing(bool cancel) {
    QPointer<ArticoliDetails> self(this);
    const std::shared_ptr<Articoli> articolo = m_articolo;
    const std::shared_ptr<Articoli> edited = m_editCopy;
    if (!cancel && edited && edited != articolo) {
        auto copying = articolo->copyFrom(*edited);
        co_await std::move(copying);
    }
    if (!self)
        co_return;
    // The copy and the flag are cleared before a card is rebuilt, so that articolo() already gives
    // the stored article while the new card is being made.
    m_editCopy.reset();
    m_editing = false;
    // The typed prices live in the card's rows: a new card reads them as stored, or drops them when
    // cancelled, and the next editing starts with no list changed.
    if (m_modifiedListini)
        showPage();
    m_modifiedListini = false;
    showEditing();
}

// Expects m_editing to hold the new mode already. Editing begun on the page at index 2, for
// example, moves both the screen and the bar to index 0 before the card is redrawn.
void ArticoliDetails::showEditing() {
    // The bar hides while editing, so the user stays on the card.
    if (m_editing && m_currentIndex != 0) {
        m_currentIndex = 0;
        navigationBar()->setCurrentIndex(0);
        showPage();
    }
    showBar();
    if (auto* scheda = qobject_cast<ArticoliSchedaFragment*>(currentPage()))
        scheda->redraw();
}

// The card decides whether the screen may be left; from the other pages, where no editing takes
// place, leaving is allowed at once.
QCoro::Task<bool> ArticoliDetails::onWillPopCallback() {
    if (auto* scheda = qobject_cast<ArticoliSchedaFragment*>(currentPage())) {
        auto asking = scheda->onWillPopCallback();
        co_return co_await std::move(asking);
    }
    co_return true;
}

// Closes the screen and hands the confirmed article to whoever opened it, whereas leaveResult()
// gives a default result that carries none.
void ArticoliDetails::closeWith(const Articoli& confirmed) {
    OverlayRoute::pop(this, DetailResult{true, false, confirmed});
}

std::any ArticoliDetails::leaveResult() const {
    return DetailResult{};
}
