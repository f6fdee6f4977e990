/*
 * Shows the summary rows of one kind: the page index becomes a "tipo" filter in the view, and the
 * provider of the list is created from that filter. A tapped row comes to onItemSelected, which on
 * the cash-in and payment pages looks up the registration behind the row and pushes its detail.
 */
#include "screens/sommario/SommarioPageList.h"

#include "models/IncassiPagamenti.h"
#include "screens/sommario/SommarioListItem.h"
#include "shell/DetailPage.h"
#include "shell/WidgetViewContext.h"

#include <stdexcept>

namespace {
// Runs while the base class is being initialised, so an index that tipoOf refuses throws before
// there is a page.
BaseListFragment listPageView(int index) {
    BaseListFragment view;
    view.embedded = true;
    view.additiveFilters = QVariantMap{{QStringLiteral("tipo"), SommarioPageList::tipoOf(index)}};
    return view;
}
} // namespace

QString SommarioPageList::tipoOf(int index) {
    switch (index) {
    case 1:
        return QStringLiteral("C");
    case 2:
        return QStringLiteral("I");
    case 3:
        return QStringLiteral("F");
    case 4:
        return QStringLiteral("P");
    default:
        throw std::invalid_argument("Invalid page index");
    }
}

SommarioPageList::SommarioPageList(int index, QWidget* parent)
    : BaseFragmentStateList<Sommario>(listPageView(index), parent), m_index(index) {
    setObjectName(QStringLiteral("sommarioPage%1").arg(index));
}

std::unique_ptr<ListModelBloc<Sommario>> SommarioPageList::createModelsBloc() {
    return Sommario::createProvider(view().additiveFilters.value_or(QVariantMap()));
}

QWidget* SommarioPageList::buildItem(const Sommario& item) {
    auto* row = new SommarioListItem(item);
    // The lambda keeps its own copy of the row, since the reference passed in need not last until
    // the tap.
    connect(row, &InkWell::tapped, this, [this, item] { onItemSelected(item); });
    return row;
}

// Cash-ins open their registration as payments do: the detail shows both.
void SommarioPageList::onItemSelected(const Sommario& item) {
    if (m_index == 2 || m_index == 4)
        _goToDetailIncPag(item);
}

QCoro::Task<> SommarioPageList::_goToDetailIncPag(Sommario item) {
    QPointer<SommarioPageList> self(this);
    std::optional<IncassiPagamenti> registrazione;
    try {
        registrazione = co_await item.findIncassoPagamento();
    } catch (const std::exception&) {
        // A lookup that throws ends like one that finds nothing, with the same toast.
        registrazione.reset();
    }
    // The page can be destroyed during the lookup, so self is tested before this is used again.
    if (!self)
        co_return;
    if (!registrazione) {
        WidgetViewContext(this).toastError(QStringLiteral("Registrazione non trovata"));
        co_return;
    }
    auto pushing = DetailPage::push(this, incassoPagamentoDetailKind, std::any(*registrazione));
    co_await std::move(pushing);
}
