/*
 * Lets the user edit the article's card and confirms the result. Each edit takes the article being
 * edited, waits for a dialog, then checks that the fragment still exists and the same article is
 * still being edited before writing to it. Edits stay in the shared in-memory article, and price
 * changes in m_listini, until _confirm validates them, sends them to the server and stores them
 * locally. A ChangedArticoloEvent for the article on screen reloads its stock and pre-order
 * figures.
 */
#include "screens/articoli/ArticoliSchedaFragment.h"

#include "api/OrvanePlusApi.h"
#include "core/AppEvents.h"
#include "core/DecimalsManager.h"
#include "core/NumUtils.h"
#include "core/StringUtils.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/ArticoliServerActions.h"
#include "models/Barcodes.h"
#include "models/Listini.h"
#include "screens/articoli/ArticoliDetails.h"
#include "shell/WidgetViewContext.h"

#include <QToolButton>

ArticoliSchedaFragment::ArticoliSchedaFragment(BaseFragment view, ArticoliDetails& details, QWidget* parent)
    : DetailCardFragment(std::move(view), details, parent), m_details(details), m_listini(*this, this) {
    // The event is fired for whichever article changed, so the handler compares the code before
    // reloading.
    m_changedArticolo =
        eventbus().listen<ChangedArticoloEvent>(this, [this](const ChangedArticoloEvent& event) {
            if (event.codice == m_details.screenArticolo()->codice)
                refreshFromEvent();
        });
}

QList<QWidget*> ArticoliSchedaFragment::buildActions() {
    if (!Params::canArticoliEdit())
        return {};
    return {m_details.editing() ? confirmAction() : modifyAction()};
}

std::optional<QString> ArticoliSchedaFragment::_validate(const Articoli& articolo) {
    if (StringUtils::isEmpty(articolo.descrizione))
        return QStringLiteral("Descrizione obbligatoria");
    if (StringUtils::isEmpty(articolo.codiceIVA))
        return QStringLiteral("IVA non specificata");
    if (StringUtils::isEmpty(articolo.unitaMisura))
        return QStringLiteral("Unità di misura obbligatoria");
    return std::nullopt;
}

// Static, with its arguments held by value, so it uses nothing of the fragment and can run to its
// end if the page is closed while the server answers.
QCoro::Task<ApiModelResult>
ArticoliSchedaFragment::sendAndStore(std::shared_ptr<Articoli> articolo,
                                     std::optional<QList<ListiniPrezzi>> listini) {
    auto sending = articolo->send(listini);
    ApiModelResult result = co_await std::move(sending);
    // A refusal returns before the database is touched, so the local copy does not get ahead of
    // the server.
    if (!result.result)
        co_return result;
    const auto db = OVMDatabase::dbEx();
    auto starting = db->transaction();
    const auto tx = co_await std::move(starting);
    co_await articolo->save(tx.get());
    // The default barcode gets a row only if none has that code yet; an existing row is left as it
    // is. The lookup runs on the same transaction as the saves.
    if (StringUtils::isNotEmpty(articolo->barcodeDef)) {
        auto lookup = Barcodes::findByBarcode(articolo->barcodeDef, tx.get());
        if (!co_await std::move(lookup)) {
            Barcodes barcode;
            barcode.codiceArticolo = articolo->codice;
            barcode.barcode = articolo->barcodeDef;
            co_await barcode.save(tx.get());
        }
    }
    // Works on a copy of the rows, empty when no list changed. The article's code is set here,
    // after the send, so the rows carry the code under which the article was saved.
    for (ListiniPrezzi& row : listini.value_or(QList<ListiniPrezzi>())) {
        row.codiceArticolo = articolo->codice;
        co_await row.save(tx.get());
    }
    tx->commit();
    co_return result;
}

QCoro::Task<> ArticoliSchedaFragment::_confirm() {
    // After the first wait only this pointer and the locals are used, not the fragment's members,
    // because the detail may be closed while the server answers.
    QPointer<ArticoliDetails> details(&m_details);
    const std::shared_ptr<Articoli> articolo = m_details.articolo();
    // Read before the send and the save, since the event and the final message need to know what
    // the article was at the start.
    const bool wasNew = articolo->isNuovo;
    WidgetViewContext context(&m_details);
    if (const auto failure = _validate(*articolo)) {
        context.toast(*failure);
        co_return;
    }
    // Only the lists whose price was changed travel: the empty rows of lists without a price are offers.
    std::optional<QList<ListiniPrezzi>> listini;
    // Lists computed automatically are left out even if they appear among the changed rows. If
    // nothing remains, listini stays without a value rather than holding an empty list.
    if (m_details.modifiedListini()) {
        QList<ListiniPrezzi> changed;
        for (const ListiniPrezzi& row : m_listini.changedListini())
            if (!Listini::isAutoCalc(row.listino))
                changed.append(row);
        if (!changed.isEmpty())
            listini = std::move(changed);
    }
    auto confirming = OrvanePlusApi::execute(context, sendAndStore(articolo, std::move(listini)));
    const ApiModelResult result = co_await std::move(confirming);
    // On failure the editing state is not touched here, so the changes remain and can be confirmed
    // again.
    if (!result.result)
        co_return;
    // Stored: the lists learn it whatever became of the detail.
    eventbus().fire(ChangedArticoloEvent(articolo->codice, std::nullopt, wasNew));
    if (!details)
        co_return;
    // When the screen was opened to give back an article, it closes with it here, and the steps
    // that end editing and show the message are skipped.
    if (details->returnModel()) {
        details->closeWith(*articolo);
        co_return;
    }
    auto ending = details->endEditing(false);
    co_await std::move(ending);
    // Checked again because ending the edit is another wait during which the detail may go.
    if (!details)
        co_return;
    details->refreshAppBar();
    WidgetViewContext(details).toastSuccess(wasNew ? QStringLiteral("Articolo creato con successo")
                                                   : QStringLiteral("Articolo aggiornato con successo"));
}

std::shared_ptr<Articoli> ArticoliSchedaFragment::editedArticolo() const {
    return m_details.editing() ? m_details.articolo() : nullptr;
}

// An empty description is accepted here and refused only by _validate at confirmation.
QCoro::Task<> ArticoliSchedaFragment::_editDescrizione() {
    QPointer<ArticoliSchedaFragment> self(this);
    const std::shared_ptr<Articoli> articolo = editedArticolo();
    if (!articolo)
        co_return;
    WidgetViewContext context(this);
    auto asking = context.editDialog(QStringLiteral("Descrizione"), articolo->descrizione, std::nullopt, {});
    const std::optional<QString> text = co_await std::move(asking);
    // The answer is dropped if the dialog was cancelled, or if editing ended or moved to another
    // article meanwhile. Comparing pointers is reliable because the local shared_ptr keeps the
    // first article alive, so its address cannot be reused.
    if (!self || !text || editedArticolo() != articolo)
        co_return;
    articolo->descrizione = *text;
    redraw();
}

QCoro::Task<> ArticoliSchedaFragment::_editCodStrutturato() {
    QPointer<ArticoliSchedaFragment> self(this);
    const std::shared_ptr<Articoli> articolo = editedArticolo();
    if (!articolo)
        co_return;
    WidgetViewContext context(this);
    // An article with sizes and colours keeps its code, so the user is warned before any dialog
    // opens.
    if (articolo->haveTaglieColori()) {
        context.toastWarn(QStringLiteral("Codice Produttore non modificabile"));
        co_return;
    }
    auto asking = context.editDialog(QStringLiteral("Codice"), articolo->codStrutturato, std::nullopt, {});
    const std::optional<QString> text = co_await std::move(asking);
    if (!self || !text || editedArticolo() != articolo)
        co_return;
    articolo->codStrutturato = *text;
    redraw();
}

QCoro::Task<> ArticoliSchedaFragment::_editTaglie() {
    WidgetViewContext(this).toastWarn(QStringLiteral("Taglia non modificabile"));
    // The co_return is what makes this function a coroutine, though it waits for nothing.
    co_return;
}

QCoro::Task<> ArticoliSchedaFragment::_editColori() {
    WidgetViewContext(this).toastWarn(QStringLiteral("Colore non modificabile"));
    co_return;
}

// Shared by the cells whose value is picked from a page: pick gives a code, or none when
// cancelled, and change applies it to the article. Both are held by value so they last across the
// waits.
QCoro::Task<> ArticoliSchedaFragment::selectCode(Picker pick, Change change) {
    QPointer<ArticoliSchedaFragment> self(this);
    const std::shared_ptr<Articoli> articolo = editedArticolo();
    if (!articolo)
        co_return;
    WidgetViewContext context(this);
    auto picking = pick(context);
    const std::optional<QString> code = co_await std::move(picking);
    if (!self || !code || editedArticolo() != articolo)
        co_return;
    auto changing = change(*articolo, *code);
    co_await std::move(changing);
    // The result of the change is not looked at: the card is redrawn either way. Only the fragment
    // needs checking, as the article is held by the local pointer.
    if (self)
        redraw();
}

QCoro::Task<> ArticoliSchedaFragment::addBarcode() {
    QPointer<ArticoliSchedaFragment> self(this);
    const std::shared_ptr<Articoli> articolo = editedArticolo();
    if (!articolo)
        co_return;
    WidgetViewContext context(this);
    auto asking = context.barcodeDialog();
    const std::optional<QString> typed = co_await std::move(asking);
    if (!self || !typed || editedArticolo() != articolo)
        co_return;
    const QString barcode = typed->trimmed();
    // Counted after trimming: five characters with spaces around them are refused, six pass.
    if (barcode.size() < barcodeMinLength) {
        WidgetViewContext(this).toast(QStringLiteral("Codice non valido"));
        co_return;
    }
    auto lookup = Barcodes::findByBarcode(barcode);
    const std::optional<Barcodes> found = co_await std::move(lookup);
    // The lookup is a second wait, so the fragment and the article are checked again before use.
    if (!self || editedArticolo() != articolo)
        co_return;
    // A barcode already stored for this same article is accepted; only one belonging to another
    // article is refused.
    if (found && found->codiceArticolo != articolo->codice) {
        WidgetViewContext(this).toastError(QStringLiteral("Barcode già utilizzato per un altro articolo"));
        co_return;
    }
    // Only the article in memory changes here; the barcode's own row is written by sendAndStore on
    // confirmation.
    articolo->barcodeDef = barcode;
    redraw();
}

QCoro::Task<> ArticoliSchedaFragment::rettificaSaldi() {
    QPointer<ArticoliSchedaFragment> self(this);
    WidgetViewContext context(this);
    auto adjusting = ArticoliServerActions::showRettificaSaldi(context, m_details.articolo());
    // The wait comes first in the condition, so self is read after it and shows whether the
    // fragment survived. Swapping the two would test it too early.
    if (co_await std::move(adjusting) && self)
        redraw();
}

QCoro::Task<> ArticoliSchedaFragment::preOrdine() {
    QPointer<ArticoliSchedaFragment> self(this);
    WidgetViewContext context(this);
    auto ordering = ArticoliServerActions::showPreOrdine(context, *m_details.articolo());
    if (co_await std::move(ordering) && self)
        redraw();
}

// The local shared_ptr keeps the article alive through both reloads, which run one after the other
// even if the fragment goes; only the redraw needs it.
QCoro::Task<> ArticoliSchedaFragment::refreshFromEvent() {
    QPointer<ArticoliSchedaFragment> self(this);
    const std::shared_ptr<Articoli> articolo = m_details.screenArticolo();
    auto saldi = articolo->refreshSaldi();
    co_await std::move(saldi);
    auto preOrdine = articolo->refreshPreOrdine();
    co_await std::move(preOrdine);
    if (self)
        redraw();
}

QString ArticoliSchedaFragment::codiceArticolo() const {
    return m_details.articolo()->codice;
}

// The pointers refer into rows, so they hold only while the caller's list lives and is not
// changed.
QList<const ListiniPrezzi*>
ArticoliSchedaFragment::filteredListiniPrezzi(const QList<ListiniPrezzi>& rows) const {
    QList<const ListiniPrezzi*> shown;
    const bool editing = m_details.editing();
    for (const ListiniPrezzi& row : rows) {
        // While editing every manual list is offered, also one without a price yet.
        if (editing ? !Listini::isAutoCalc(row.listino) : NumUtils::isNotEmpty(row.prezzo))
            shown << &row;
    }
    return shown;
}

bool ArticoliSchedaFragment::listiniTappable() const {
    return m_details.editing();
}

void ArticoliSchedaFragment::onListiniTap(ListiniPrezzi row, bool lordo) {
    editPrezzo(std::move(row), lordo);
}

// Each side is rounded to its own number of decimals, v_DU for the net and v_DL for the gross. At
// 22% and two decimals, a gross 12.20 gives a net 10.00, and a net 10.00 gives back 12.20.
void ArticoliSchedaFragment::applyPrezzo(ListiniPrezzi& row, double value, bool lordo,
                                         std::optional<double> percentualeIVA) {
    if (lordo) {
        row.prezzoLordo = value;
        row.prezzo = NumUtils::scorporaIVA(percentualeIVA, value, DecimalsManager::v_DU());
    } else {
        row.prezzo = value;
        row.prezzoLordo = NumUtils::incorporaIVA(percentualeIVA, value, DecimalsManager::v_DL());
    }
}

QCoro::Task<> ArticoliSchedaFragment::editPrezzo(ListiniPrezzi tapped, bool lordo) {
    QPointer<ArticoliSchedaFragment> self(this);
    const std::shared_ptr<Articoli> articolo = editedArticolo();
    if (!articolo || StringUtils::isEmpty(tapped.listino))
        co_return;
    // The tapped row serves only to name the list. Its current prices are copied from m_listini,
    // as a copy that stays valid if the loaded rows change while the dialog is open.
    std::optional<ListiniPrezzi> row;
    for (const ListiniPrezzi& loaded : m_listini.listini())
        if (loaded.listino == tapped.listino) {
            row = loaded;
            break;
        }
    if (!row)
        co_return;
    WidgetViewContext context(this);
    const int decimals = lordo ? DecimalsManager::v_DL() : DecimalsManager::v_DU();
    // Kept for the comparison after the dialog: at two decimals a stored 8.1967 and a confirmed
    // 8.20 round alike, so the row is left alone.
    const double shown = lordo ? row->prezzoLordo : row->prezzo;
    auto asking = context.numberDialog(decimals, shown, QStringLiteral("Modifica prezzo"));
    const std::optional<double> value = co_await std::move(asking);
    if (!self || !value || editedArticolo() != articolo)
        co_return;
    // Confirmed as shown: taking a gross price back to the net would change the net by its rounding.
    if (NumUtils::round(*value, decimals) == NumUtils::round(shown, decimals))
        co_return;
    applyPrezzo(*row, *value, lordo, articolo->percentualeIVA);
    // _confirm collects price rows only when this flag is set; without it the new price would not
    // be sent. The row is a copy, so it must also be handed back to m_listini.
    m_details.setModifiedListini();
    m_listini.changeListino(*row);
}
