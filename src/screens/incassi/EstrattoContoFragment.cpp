/*
 * Shows a party's open items in one of two modes, told apart by whether m_selection is set.
 * Without it the rows come from the database and the menu offers printing and recording; with it
 * the rows are copies of the items handed in, and ticking them changes the allocation of the page
 * around it. The two modes meet in seleziona, which reads the items afresh, opens that page with a
 * second statement inside, and reloads this one after a save. In selection mode each change ends
 * in m_onSelectionChanged, which lets the page redraw its totals.
 */
#include "screens/incassi/EstrattoContoFragment.h"

#include "shell/AppBarMenu.h"

#include "core/DecimalsManager.h"
#include "core/Globals.h"
#include "core/PrefManager.h"
#include "data/Params.h"
#include "screens/incassi/EstrattoContoEditDialog.h"
#include "screens/incassi/EstrattoContoEditDialogState.h"
#include "screens/incassi/EstrattoContoListItem.h"
#include "screens/incassi/IncassiIcons.h"
#include "shell/AppBarMenu.h"
#include "shell/OVMDrawerFiltersSelectItem.h"
#include "shell/OVMDrawerFiltersSwitchItem.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppIcons.h"
#include "widgets/DialogsCommon.h"
#include "widgets/TotaliRow.h"

#include <QMenu>

EstrattoContoFragment::EstrattoContoFragment(BaseListFragment view, QString flagCF, QString cliFor,
                                             QString subtitle, QWidget* parent)
    : BaseFragmentStateList<Scadenze>(std::move(view), parent), m_flagCF(std::move(flagCF)),
      m_cliFor(std::move(cliFor)), m_subtitle(std::move(subtitle)) {
    setObjectName(QStringLiteral("EstrattoContoFragment"));
}

// Selection mode. The selection is kept by address and belongs to the caller, so it has to outlive
// its use here; the party's codes are taken from it, so rows and allocation refer to the same
// party.
EstrattoContoFragment::EstrattoContoFragment(BaseListFragment view, EstrattoContoEditDialogState& selection,
                                             Items items, std::function<void()> onSelectionChanged,
                                             QWidget* parent)
    : BaseFragmentStateList<Scadenze>(std::move(view), parent), m_flagCF(selection.flagCF()),
      m_cliFor(selection.codice()), m_selection(&selection), m_pageItems(std::move(items)),
      m_onSelectionChanged(std::move(onSelectionChanged)) {
    setObjectName(QStringLiteral("EstrattoContoFragment"));
}

std::unique_ptr<ListModelBloc<Scadenze>> EstrattoContoFragment::createModelsBloc() {
    if (m_selection) {
        // Copies of the page's items, each starting unallocated at every load; the statement's own
        // items stay as they are.
        const Items items = m_pageItems;
        // The loader captures its own copy of the list of pointers and ignores its four arguments,
        // so each load returns the complete set whatever filter or range is asked for.
        return std::make_unique<ListModelBloc<Scadenze>>(
            [items](QString, QVariantMap, int, int) -> QCoro::Task<QList<Scadenze>> {
                QList<Scadenze> rows;
                for (const auto& item : items) {
                    Scadenze row = *item;
                    EstrattoContoEditDialogState::unselect(row);
                    rows << row;
                }
                co_return rows;
            },
            QVariantMap(), true);
    }
    QVariantMap filters = view().additiveFilters.value_or(QVariantMap());
    // The fixed keys go in after the view's own filters, and insert replaces an existing key, so a
    // caller cannot widen the statement to another party. The flagExtra_E rows are asked for only
    // when showExtra is on.
    filters.insert(QStringLiteral("flagCF"), m_flagCF);
    filters.insert(QStringLiteral("cliFor"), m_cliFor);
    filters.insert(QStringLiteral("flagExtra_N"), true);
    filters.insert(QStringLiteral("flagExtra_E"), globals().showExtra);
    return Scadenze::createProvider(filters);
}

void EstrattoContoFragment::initEventBus() {
    BaseFragmentStateList<Scadenze>::initEventBus();
    if (!m_selection)
        return;
    // The allocation works on the rows as loaded; a reload clears it.
    connect(&modelsBloc(), &ListModelBlocBase::stateChanged, this, [this] {
        if (modelsBloc().state().isLoaded()) {
            // The selection receives the bloc's own shared items and not copies, so a share
            // written by select() is visible to whoever reads those items. setItems also zeroes
            // the shares, so the callback has to come after it for the app bar to show the reset
            // totals.
            m_selection->setItems(modelsBloc().items());
            if (m_onSelectionChanged)
                m_onSelectionChanged();
        }
    });
}

BaseFragmentStateListBase::FilterItems EstrattoContoFragment::buildFilterDrawerItems() {
    // The switches use the same keys that createModelsBloc sets as starting filters; a key changed
    // in one place must be changed in the other.
    FilterItems items{std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Fiscali"),
                                                                   QStringLiteral("flagExtra_N"))};
    if (globals().showExtra)
        items << std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Extracontabili"),
                                                              QStringLiteral("flagExtra_E"));
    const auto params = Params::current();
    if (params && params->contabilitaDDT)
        items << std::make_shared<OVMDrawerFiltersSelectItem>(
            QStringLiteral("Destinazione"), SelectionType::SELECT_TYPE_DESTDIVERSA,
            QVariantMap{{QStringLiteral("flagCF"), m_flagCF}, {QStringLiteral("cliFor"), m_cliFor}});
    return items;
}

bool EstrattoContoFragment::mayRecord() const {
    const auto params = Params::current();
    if (!params)
        return false;
    // Customers and suppliers have separate rights, and a code other than C or F gives false, as
    // do parameters that are not there.
    return m_flagCF == QLatin1String("C") ? params->rights.incassi
                                          : m_flagCF == QLatin1String("F") && params->rights.pagamenti;
}

// Outside selection mode this is true exactly when menuItems() gives at least one entry, so the
// button does not open an empty menu. A new entry with its own condition has to be added to both.
bool EstrattoContoFragment::showMenu() const {
    return mayRecord() || PrefManager::usePrinter(false);
}

QList<EstrattoContoFragment::PopupItems> EstrattoContoFragment::menuItems() const {
    if (m_selection)
        return {};
    QList<PopupItems> items;
    if (PrefManager::usePrinter(false))
        items << PopupItems::STAMPA;
    if (mayRecord()) {
        const auto params = Params::current();
        // A customer under contabilitaDDT gets SELEZIONA but no IMPORTO, so no forced amount can
        // be typed there; a supplier keeps both under the same setting.
        if (!(m_flagCF == QLatin1String("C") && params && params->contabilitaDDT))
            items << PopupItems::IMPORTO;
        items << PopupItems::SELEZIONA;
    }
    return items;
}

QString EstrattoContoFragment::popupItemText(PopupItems item) {
    switch (item) {
    case PopupItems::STAMPA:
        return QStringLiteral("Stampa estratto");
    case PopupItems::IMPORTO:
        return QStringLiteral("Digita importo");
    case PopupItems::SELEZIONA:
        // Leaves the switch for the common return below, which also gives the function a value for
        // an entry outside the enumeration.
        break;
    }
    return QStringLiteral("Seleziona scadenze");
}

QList<QWidget*> EstrattoContoFragment::buildActions() {
    QList<QWidget*> actions = BaseFragmentStateList<Scadenze>::buildActions();
    if (m_selection || !showMenu())
        return actions;
    actions << AppBarMenu::button(this, [this](QWidget* anchor) { openMenu(anchor); });
    return actions;
}

void EstrattoContoFragment::openMenu(QWidget* anchor) {
    QMenu* menu = AppBarMenu::create(this, m_menu, QStringLiteral("estrattoContoMenu"));
    // The entries are worked out at each opening, so a change in the rights or the printer setting
    // shows the next time the menu is opened.
    for (const PopupItems item : menuItems()) {
        QIcon icon = item == PopupItems::STAMPA ? AppIcons::icon(AppIcons::Icon::Print, 16, Qt::black)
                     : item == PopupItems::IMPORTO
                         ? IncassiIcons::icon(IncassiIcons::Icon::Edit, 16, Qt::black)
                         : IncassiIcons::icon(IncassiIcons::Icon::CheckBox, 16, Qt::black);
        QAction* action = menu->addAction(icon, popupItemText(item));
        connect(action, &QAction::triggered, this, [this, item] { onMenuSelected(item); });
    }
    AppBarMenu::popup(menu, anchor);
}

// Runs one menu entry to its end. The fragment may be destroyed while a print, a dialog or the
// recording page is awaited, so self is checked before this is used again.
QCoro::Task<> EstrattoContoFragment::onMenuSelected(PopupItems item) {
    QPointer<EstrattoContoFragment> self(this);
    switch (item) {
    case PopupItems::STAMPA: {
        // Asked again here because the setting may have changed since the menu was filled.
        if (!PrefManager::usePrinter(false))
            co_return;
        WidgetViewContext context(this);
        bool failed = false;
        try {
            auto printing = Scadenze::printEstrattoConto(context, additiveFilters());
            co_await std::move(printing);
        } catch (...) {
            failed = true;
        }
        // The print error is only noted in the handler and shown here, after the check that there
        // is still a fragment to show it on.
        if (self && failed)
            WidgetViewContext(this).toastError(printError);
        co_return;
    }
    case PopupItems::IMPORTO: {
        const QString title =
            QStringLiteral("Importo ") +
            (m_flagCF == QLatin1String("F") ? QStringLiteral("Pagamento") : QStringLiteral("Incasso"));
        auto asking = numberDialog(this, DecimalsManager::v_DG(), 0, title,
                                   EstrattoContoEditDialogState::importoRefused);
        const std::optional<double> importo = co_await std::move(asking);
        // No number means the dialog gave no answer, and nothing is reported.
        if (!self || !importo)
            co_return;
        // A payment is typed as the amount paid, like a cash-in: what is not above zero records nothing.
        if (*importo <= 0) {
            WidgetViewContext(this).toastError(EstrattoContoEditDialogState::importoRefused);
            co_return;
        }
        // The amount is above zero for suppliers too, which matches totaleSaldato: a typed payment
        // of 60 is used up when the shares add up to 60.
        auto selecting = seleziona(importo);
        co_await std::move(selecting);
        co_return;
    }
    case PopupItems::SELEZIONA:
        break;
    }
    // Without a forced amount totaleResiduo is 0, so each ticked item takes all it has open and
    // validate() finds no residue.
    auto selecting = seleziona(std::nullopt);
    co_await std::move(selecting);
}

QCoro::Task<> EstrattoContoFragment::seleziona(std::optional<double> importo) {
    QPointer<EstrattoContoFragment> self(this);
    // The items as stored now: a document confirmed or deleted, or a cash-in, may have changed them since
    // the statement loaded. The statement shows them too.
    std::optional<QList<Scadenze>> stored;
    try {
        auto reading = modelsBloc().queryAll();
        // The optional tells a failed read, which stops below, from an empty result, which still
        // opens the page. Only exceptions derived from std::exception are turned into a message;
        // others leave the coroutine.
        stored = co_await std::move(reading);
    } catch (const std::exception& error) {
        if (self)
            WidgetViewContext(this).toastError(QString::fromUtf8(error.what()));
    }
    if (!self || !stored)
        co_return;
    filtersChanged();
    // New shared copies are made for the page, so nothing done there reaches the rows of this
    // statement. Changes come back only through the database and the reload after a save.
    Items items;
    for (const Scadenze& item : std::as_const(*stored))
        items << std::make_shared<Scadenze>(item);
    auto showing = EstrattoContoEditDialog::show(this, m_flagCF, m_cliFor, items, importo);
    const bool saved = co_await std::move(showing);
    if (self && saved)
        filtersChanged();
}

void EstrattoContoFragment::refreshAppBar() {
    // Inside the cash-in page the page draws the app bar.
    if (m_selection) {
        if (m_onSelectionChanged)
            m_onSelectionChanged();
        return;
    }
    BaseFragmentStateList<Scadenze>::refreshAppBar();
}

// Finds the shared pointer behind the row by comparing addresses, so that a tick changes the very
// object buildTotals adds up. An item that is not among the shown ones gets a copy of its own,
// whose share the totals do not include.
QWidget* EstrattoContoFragment::buildItem(const Scadenze& item) {
    std::shared_ptr<Scadenze> shared;
    for (const auto& candidate : shownItems())
        if (candidate.get() == &item)
            shared = candidate;
    if (!shared)
        shared = std::make_shared<Scadenze>(item);
    QPointer<EstrattoContoFragment> self(this);
    return new EstrattoContoListItem(shared, m_selection, [self] {
        if (!self)
            return;
        self->refreshAppBar();
        // The totals row follows the allocation.
        if (LazyListView* list = self->layoutView()) {
            // With 5 items the rows have indexes 0 to 4 and the totals 5, so invalidating from the
            // number of items leaves the rows alone.
            list->invalidateFrom(self->shownItems().size());
            list->setCount(list->count());
        }
    });
}

QWidget* EstrattoContoFragment::buildList(const Items& items, bool) {
    // Every row comes in one fetch; the cell after the last row is the totals row.
    return BaseFragmentStateList<Scadenze>::buildList(items, false);
}

QWidget* EstrattoContoFragment::buildCell(LazyListView::Mode mode, int index) {
    // The base class handles only indexes that have an item. In an empty list index 0 is already
    // the totals row.
    if (index >= shownItems().size())
        return buildTotals();
    return BaseFragmentStateList<Scadenze>::buildCell(mode, index);
}

// In selection mode, customer items with 100 and 50 open and a share of -60 on the first give an
// assegnato of -60 and a residuo of 40 + 50 = 90. This residuo is what the items keep open, unlike
// totaleResiduo, which is the part of a forced amount still to be allocated.
QWidget* EstrattoContoFragment::buildTotals() const {
    // The same amounts the rows show.
    double importo = 0;
    double assegnato = 0;
    double residuo = 0;
    for (const auto& item : shownItems()) {
        importo += EstrattoContoListItem::importoShown(*item, m_selection != nullptr);
        assegnato += item->importoSelezionato;
        residuo += EstrattoContoEditDialogState::residuoDopoIncasso(*item);
    }
    QList<TotaliRow::Line> lines{{QStringLiteral("Totale"), importo, QStringLiteral("totale")}};
    // A plain statement shows only the first total; the other two sums are computed in both modes
    // but mean something only with an allocation.
    if (m_selection) {
        lines << TotaliRow::Line{
            m_flagCF == QLatin1String("F") ? QStringLiteral("Pagato") : QStringLiteral("Incassato"),
            assegnato, QStringLiteral("assegnato"), EstrattoContoListItem::assegnatoColor};
        lines << TotaliRow::Line{QStringLiteral("Residuo"), residuo, QStringLiteral("residuoTotale"),
                                 EstrattoContoListItem::residuoColor};
    }
    return new TotaliRow(lines);
}
