/*
 * Carries out the edits started from the row card. An edit that asks for a value opens its dialog
 * or picker, waits, and stops without touching the row if the card is gone or the user cancelled.
 * Operations of the row that return a task then go through apply, which awaits them, shows the
 * error they throw and redraws. Description, note, price and discounts are set on the row
 * directly, and those methods redraw by themselves.
 */
#include "screens/documenti/DocumentiRowSchedaFragment.h"

#include "core/DecimalsManager.h"
#include "data/Params.h"
#include "models/CodiciIVA.h"
#include "models/Lotti.h"
#include "shell/NoteDialog.h"
#include "shell/WidgetViewContext.h"
#include "widgets/DialogsCommon.h"

#include <cmath>

namespace {
constexpr int descrizioneMaxLength = 50;
constexpr int lottoMaxLength = 30;
constexpr int rowScontoDecimals = 2;

// Fits an operation that returns a bool to RowChange, which wants a task without a result. The
// bool is dropped, while an exception still passes through to apply.
QCoro::Task<> withoutResult(QCoro::Task<bool> changing) {
    co_await std::move(changing);
}
} // namespace

// Gives false also when the card was closed in the meantime, even if the change itself succeeded,
// so true tells the caller that the card still exists.
QCoro::Task<bool> DocumentiRowSchedaFragment::apply(RowChange change) {
    QPointer<DocumentiRowSchedaFragment> self(this);
    // These copies share ownership in the coroutine's own frame: the members go away with the
    // card, but the running change still holds references to both objects.
    const std::shared_ptr<DocR> row = m_row;
    const std::shared_ptr<const DocT> doc = m_doc;
    QString refused;
    try {
        auto changing = change(*row, *doc);
        co_await std::move(changing);
    } catch (const std::exception& error) {
        // The text is only kept here, because showing it needs the card, which is checked after
        // the try block.
        refused = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return false;
    if (!refused.isEmpty())
        WidgetViewContext(this).toastError(refused);
    // Also done after a refusal, so that the cells show what the row really holds.
    redraw();
    co_return refused.isEmpty();
}

QCoro::Task<> DocumentiRowSchedaFragment::editDescrizione() {
    QPointer<DocumentiRowSchedaFragment> self(this);
    auto asking = editDialog(this, QStringLiteral("Descrizione"), m_row->descrizione, descrizioneMaxLength);
    const std::optional<QString> text = co_await std::move(asking);
    if (!self || !text)
        co_return;
    m_row->descrizione = *text;
    redraw();
}

QCoro::Task<> DocumentiRowSchedaFragment::editCodiceIVA() {
    QPointer<DocumentiRowSchedaFragment> self(this);
    WidgetViewContext context(this);
    auto picking = CodiciIVA::showSelect(context);
    const std::optional<CodiciIVA> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    // The code is copied into the lambda, so the change does not depend on the picked record.
    auto applying = apply([codice = picked->codice](DocR& row, const DocT&) {
        return withoutResult(row.changeCodiceIVA(codice));
    });
    co_await std::move(applying);
}

QCoro::Task<> DocumentiRowSchedaFragment::editConfezioni() {
    QPointer<DocumentiRowSchedaFragment> self(this);
    // The dialog starts from the whole part of the packs: 2.5 is offered as 2, and confirming it
    // untouched passes 2 on.
    auto asking = numberDialog(this, DecimalsManager::v_DQ(), std::trunc(m_row->qtaConf));
    const std::optional<double> value = co_await std::move(asking);
    if (!self || !value)
        co_return;
    auto applying =
        apply([value = *value](DocR& row, const DocT& doc) { return row.changeQuantitaConf(doc, value); });
    co_await std::move(applying);
}

QCoro::Task<> DocumentiRowSchedaFragment::editQuantita() {
    QPointer<DocumentiRowSchedaFragment> self(this);
    auto asking = numberDialog(this, DecimalsManager::v_DQ(), m_row->quantita);
    const std::optional<double> value = co_await std::move(asking);
    if (!self || !value)
        co_return;
    // The typed quantity stands on its own: it is no longer worked out from packs.
    m_row->qtaConf = 0;
    auto applying =
        apply([value = *value](DocR& row, const DocT& doc) { return row.changeQuantita(doc, value); });
    co_await std::move(applying);
}

// Callers run this before they change the price or the discount, so inContratto still judges the
// row as it was. The note is replaced as a whole, not added to.
void DocumentiRowSchedaFragment::markManuale() {
    if (Params::isCustomZambrela() && m_row->inContratto())
        m_row->note = QStringLiteral("X");
}

QCoro::Task<> DocumentiRowSchedaFragment::editPrezzo() {
    QPointer<DocumentiRowSchedaFragment> self(this);
    // Lets the user type as many decimals as prices of this kind of document have, gross or net.
    const int decimals = m_doc->flagLordo ? DecimalsManager::v_DL() : DecimalsManager::v_DU();
    auto asking = numberDialog(this, decimals, m_row->prezzo);
    const std::optional<double> value = co_await std::move(asking);
    if (!self || !value)
        co_return;
    markManuale();
    // Not a task to await, so it does not go through apply and the redraw follows here.
    m_row->changePrezzo(*value, true, QStringLiteral("M"));
    redraw();
}

QCoro::Task<> DocumentiRowSchedaFragment::editSconto(int slot, double current) {
    QPointer<DocumentiRowSchedaFragment> self(this);
    auto asking = numberDialog(this, rowScontoDecimals, current);
    const std::optional<double> value = co_await std::move(asking);
    if (!self || !value)
        co_return;
    markManuale();
    m_row->changeSconto(slot, *value, true, QStringLiteral("M"));
    redraw();
}

QCoro::Task<> DocumentiRowSchedaFragment::chooseLotto() {
    QPointer<DocumentiRowSchedaFragment> self(this);
    WidgetViewContext context(this);
    auto picking = Lotti::showSelect(context, m_row->articolo);
    std::optional<Lotti> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    // The entry for "no batch" is turned into an empty optional, the same value the clear button
    // of a serial passes. It differs from a cancelled choice, which has already returned above and
    // leaves the batch as it is.
    if (picked->codice == Lotti::emptyLottoCodice)
        picked.reset();
    auto applying = apply(
        [lotto = std::move(picked)](DocR& row, const DocT& doc) { return row.changeLotto(doc, lotto); });
    co_await std::move(applying);
}

QCoro::Task<> DocumentiRowSchedaFragment::editLotto(QString title, QString initial) {
    QPointer<DocumentiRowSchedaFragment> self(this);
    const bool seriale = m_row->haveLottoSeriale();
    auto asking = editDialog(this, title, initial, lottoMaxLength);
    const std::optional<QString> text = co_await std::move(asking);
    // A serial is set only when one was typed; a batch typed empty clears it.
    if (!self || !text || (seriale && text->trimmed().isEmpty()))
        co_return;
    // Blanks count only for the test above: a serial of spaces alone is ignored, but a text with
    // spaces around it is passed on as typed.
    auto applying =
        apply([lotto = *text](DocR& row, const DocT& doc) { return row.changeLottoManuale(doc, lotto); });
    co_await std::move(applying);
}

QCoro::Task<> DocumentiRowSchedaFragment::editNote() {
    QPointer<DocumentiRowSchedaFragment> self(this);
    auto asking = NoteDialog::show(this, m_row->note);
    const std::optional<QString> note = co_await std::move(asking);
    // Only a missing answer means cancel; an empty text is a valid answer and empties the note.
    if (!self || !note)
        co_return;
    m_row->note = *note;
    redraw();
}

// The price list row is taken by value because the coroutine can outlast the tap that started it.
QCoro::Task<> DocumentiRowSchedaFragment::changeListino(ListiniPrezzi prezzo) {
    auto applying = apply([prezzo](DocR& row, const DocT& doc) { return row.changeListino(doc, prezzo); });
    const bool applied = co_await std::move(applying);
    // A true result also means that the card is still there, so it can be used for the message
    // without another guard.
    if (applied)
        WidgetViewContext(this).toast(QStringLiteral("Listino modificato con successo"));
}
