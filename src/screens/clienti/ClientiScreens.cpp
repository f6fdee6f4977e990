/*
 * Hands the shell a set of factory functions, keyed by drawer page, selection type or detail kind.
 * Registering builds no widget: a factory runs when the shell asks for its screen, and until
 * registerAll() has run these keys have no factory from here.
 */
#include "screens/clienti/ClientiScreens.h"

#include "screens/clienti/ClientiFornitoriDetails.h"
#include "screens/clienti/ClientiFornitoriFragment.h"
#include "screens/clienti/DestDiverseFragment.h"
#include "screens/clienti/RubricaFragment.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"

namespace {
// Drawer pages start from a default view that carries only the scaffold's bloc, stored by address
// and not owned.
BaseListFragment drawerView(ScaffoldBloc& scaffoldBloc) {
    BaseListFragment view;
    view.scaffoldBloc = &scaffoldBloc;
    return view;
}
} // namespace

void ClientiScreens::registerAll() {
    using S = SelectionType;
    // Customers and suppliers share one fragment class; the letter "C" or "F" tells it which of
    // the two to list.
    ScreenRegistry::setPage(NavigationHomePage::PAGE_CLIENTI, [](ScaffoldBloc& scaffoldBloc) -> QWidget* {
        return new ClientiFornitoriFragment(drawerView(scaffoldBloc), QStringLiteral("C"));
    });
    ScreenRegistry::setPage(NavigationHomePage::PAGE_FORNITORI, [](ScaffoldBloc& scaffoldBloc) -> QWidget* {
        return new ClientiFornitoriFragment(drawerView(scaffoldBloc), QStringLiteral("F"));
    });
    ScreenRegistry::setPage(NavigationHomePage::PAGE_RUBRICA, [](ScaffoldBloc& scaffoldBloc) -> QWidget* {
        return new RubricaFragment(drawerView(scaffoldBloc));
    });
    // Unlike drawer pages, pickers get their view ready made from the caller, along with its
    // filters.
    ScreenRegistry::setSelect(S::SELECT_TYPE_CLIENTE, [](const BaseListFragment& view) -> QWidget* {
        return new ClientiFornitoriFragment(view, QStringLiteral("C"));
    });
    ScreenRegistry::setSelect(S::SELECT_TYPE_FORNITORE, [](const BaseListFragment& view) -> QWidget* {
        return new ClientiFornitoriFragment(view, QStringLiteral("F"));
    });
    // The picker takes the party from its filters.
    ScreenRegistry::setSelect(S::SELECT_TYPE_DESTDIVERSA, [](const BaseListFragment& view) -> QWidget* {
        // Without filters, or without one of the keys, the fragment gets an empty string for that
        // value.
        const QVariantMap filters = view.additiveFilters.value_or(QVariantMap());
        return new DestDiverseFragment(view, filters.value(QStringLiteral("flagCF")).toString(),
                                       filters.value(QStringLiteral("cliFor")).toString());
    });
    ScreenRegistry::setDetail(
        detailKind, [](const std::any& model, bool, ScaffoldBloc& scaffoldBloc) -> QWidget* {
            // The pointer form of any_cast gives null on a type mismatch instead of throwing. The
            // model must hold exactly a shared_ptr to a non-const ClientiFornitori; another type
            // or a null pointer yields no widget.
            const auto* party = std::any_cast<std::shared_ptr<ClientiFornitori>>(&model);
            if (!party || !*party)
                return nullptr;
            return new ClientiFornitoriDetails(*party, &scaffoldBloc);
        });
}
