/*
 * Builds a page around the list of one selection type and pushes it as a sheet. The list is chosen
 * during construction: a registered screen comes first, then the built-in lists, and an empty
 * widget when none applies. The filters, the select flag and the page's app bar channel reach the
 * list through one BaseListFragment.
 */
#include "shell/SelectPage.h"

#include "shell/OverlayRoute.h"
#include "shell/ProgressiviFragment.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "shell/SimpleListFragment.h"

namespace {
// The simple list of a selection type; COMUNE for the types that are not simple lists.
SimpleListFragmentType simpleListTypeOf(SelectionType type) {
    using S = SelectionType;
    using L = SimpleListFragmentType;
    switch (type) {
    case S::SELECT_TYPE_MARCA:
        return L::MARCHE;
    case S::SELECT_TYPE_POSIZIONEART:
        return L::POSIZIONIART;
    case S::SELECT_TYPE_PAGAMENTI:
        return L::PAGAMENTI;
    case S::SELECT_TYPE_CODICIIVA:
        return L::CODICIIVA;
    case S::SELECT_TYPE_LISTINI:
        return L::LISTINI;
    case S::SELECT_TYPE_CATEGORIE_CF:
        return L::CATEGORIE_CF;
    case S::SELECT_TYPE_ZONE_CF:
        return L::ZONE_CF;
    case S::SELECT_TYPE_BANCHE:
        return L::BANCHE;
    case S::SELECT_TYPE_FASCIASCONTO_CF:
        return L::FASCIASCONTO_CF;
    case S::SELECT_TYPE_CAUSALI_MAG:
        return L::CAUSALI_MAG;
    case S::SELECT_TYPE_LOTTI:
        return L::LOTTI;
    case S::SELECT_TYPE_MAGAZZINI:
        return L::MAGAZZINI;
    case S::SELECT_TYPE_TAGLIE:
        return L::TAGLIE;
    case S::SELECT_TYPE_COLORI:
        return L::COLORI;
    case S::SELECT_TYPE_STAGIONE:
        return L::STAGIONI;
    case S::SELECT_TYPE_ASP_ESTERIORI:
        return L::ASP_ESTERIORI;
    case S::SELECT_TYPE_VETTORI:
        return L::VETTORI;
    case S::SELECT_TYPE_CATEGORIA:
        return L::CATEGORIA;
    case S::SELECT_TYPE_REPORTS:
        return L::REPORTS;
    // COMUNE is also the fallback, so a type added without a case here is asked for as that list.
    default:
        return L::COMUNE;
    }
}
} // namespace

// _buildFragment() reads the type, the filters, the flag and the base's channel. m_fragment is
// declared after them and so is initialised last; declared earlier, it would be built from unset
// members.
SelectPage::SelectPage(SelectionType type, QVariantMap additiveFilters, bool isForSelect, QWidget* parent)
    : ScaffoldPage(parent), m_type(type), m_additiveFilters(std::move(additiveFilters)),
      m_isForSelect(isForSelect), m_fragment(_buildFragment()) {
    setObjectName(QStringLiteral("selectPage"));
    setScreen(m_fragment);
}

QCoro::Task<std::any> SelectPage::push(QWidget* context, SelectionType type, QVariantMap additiveFilters,
                                       bool isForSelect) {
    auto page = std::make_unique<SelectPage>(type, std::move(additiveFilters), isForSelect);
    // The page is made without a parent because its ownership moves to the route.
    return OverlayRoute::push(context, std::move(page), OverlayRoute::Kind::Sheet);
}

QWidget* SelectPage::_buildFragment() {
    BaseListFragment view;
    view.scaffoldBloc = &scaffoldBloc();
    view.additiveFilters = m_additiveFilters;
    view.isForSelect = m_isForSelect;
    // Asked first, so a registration also takes precedence over the cases below, such as the empty
    // sheet of SELECT_TYPE_ARTICOLO.
    if (QWidget* registered = ScreenRegistry::buildSelect(m_type, view))
        return registered;
    using S = SelectionType;
    switch (m_type) {
    case S::SELECT_TYPE_PROGRESSIVI:
        return new ProgressiviFragment(view);
    // The catalogue, parties, destinations, verifications and device lists come with their
    // own screens; until then their sheet is empty.
    case S::SELECT_TYPE_BTDEVICES:
    case S::SELECT_TYPE_BTDEVICES_BLE:
    case S::SELECT_TYPE_ARTICOLO:
    case S::SELECT_TYPE_CLIENTE:
    case S::SELECT_TYPE_FORNITORE:
    case S::SELECT_TYPE_DESTDIVERSA:
    case S::SELECT_TYPE_VERIFICHE_DOC_TAKE:
        return new QWidget;
    default:
        break;
    }
    // SELECT_TYPE_MARCA, for example, has no case above: with nothing registered it leaves the
    // switch, maps to MARCHE and asks for that simple list. A null state falls through to the
    // empty widget.
    if (auto state = SimpleListFragment::createState(simpleListTypeOf(m_type), view))
        return state.release();
    return new QWidget;
}
