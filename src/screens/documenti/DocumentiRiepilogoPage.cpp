/*
 * Draws the header of a shared document as a column of cells and runs the dialogs that change it.
 * A tap goes through runEdit(), which lets one edit run, shows its failure if it has one, loads
 * the bank requirement again and rebuilds the cells from m_doc. The edit methods write to m_doc
 * and leave the redrawing to that rebuild. Editing and sending share m_busy, so neither starts
 * while the other runs. The page can be destroyed while a dialog or a query is awaited, so the
 * coroutines check a QPointer to it before they touch it again.
 */
#include "screens/documenti/DocumentiRiepilogoPage.h"

#include "core/DecimalsManager.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "models/Banche.h"
#include "models/CausaliMag.h"
#include "models/DocumentoDialogs.h"
#include "models/Pagamenti.h"
#include "screens/documenti/DocumentiConfirmDialog.h"
#include "screens/documenti/DocumentiDataDialog.h"
#include "screens/documenti/DocumentiDetails.h"
#include "screens/rilevazioni/RilevazioniIcons.h"
#include "shell/DetailResult.h"
#include "shell/ItemInfo.h"
#include "shell/ItemInfoHeader.h"
#include "shell/ItemInfoNote.h"
#include "shell/ItemThreeInfo.h"
#include "shell/ItemTwoInfo.h"
#include "shell/NoteDialog.h"
#include "shell/OverlayRoute.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppIcons.h"
#include "widgets/DialogsCommon.h"
#include "widgets/FittedScrollArea.h"
#include "widgets/PageHold.h"

#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
// How far the date picker reaches on both sides of its starting day: from 15 March 2024 it offers
// 15 March 2021 to 15 March 2027.
constexpr int yearsAround = 3;
// The discount has its own fixed precision, while the amounts take theirs from
// DecimalsManager::v_DG().
constexpr int scontoDecimals = 5;

// Turns a null string into an empty one that is not null, so a missing description reaches its
// cell as blank text and other strings pass unchanged.
QString summaryTextOrEmpty(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}

// The code of the record picked on its selection page; none when nothing was picked.
template <typename T> QCoro::Task<std::optional<QString>> pickedCode(QCoro::Task<std::optional<T>> picking) {
    // The task is taken by value and so lives in this coroutine's frame until the selection has
    // ended.
    const std::optional<T> picked = co_await std::move(picking);
    if (!picked)
        co_return std::nullopt;
    co_return picked->codice;
}
} // namespace

// The document is shared with the caller, so an edit made here changes the caller's object too.
// The detail is held by plain reference and has to outlive the page.
DocumentiRiepilogoPage::DocumentiRiepilogoPage(BaseFragment view, std::shared_ptr<DocT> doc,
                                               DocumentiDetails& details, QWidget* parent)
    : DocumentiDetailPage(std::move(view), parent), m_doc(std::move(doc)), m_details(details) {
    setObjectName(QStringLiteral("DocumentiRiepilogoPage"));
}

// Reads the one value that the cells need and m_doc does not hold. The result is true whatever the
// answer, since a payment without a bank is no failure.
QCoro::Task<bool> DocumentiRiepilogoPage::loadData() {
    QPointer<DocumentiRiepilogoPage> self(this);
    auto reading = Pagamenti::readRequireBanca(m_doc->pagamento);
    const bool requireBanca = co_await std::move(reading);
    if (self)
        m_requireBanca = requireBanca;
    co_return true;
}

// Builds the whole body anew and carries over the scroll position, so that an edit far down does
// not throw the user back to the top. On the first build, or once the former area has been
// deleted, m_scroll is null and the position is 0.
QWidget* DocumentiRiepilogoPage::buildHasData() {
    const int position = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    auto* cells = new QWidget;
    cells->setObjectName(QStringLiteral("riepilogoCells"));
    paintWhite(cells);
    auto* column = new QVBoxLayout(cells);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    addCells(column);
    // The stretch takes the spare height, which keeps the cells together at the top of a tall
    // window.
    column->addStretch(1);
    auto* scroll = new FittedScrollArea(cells);
    scroll->setObjectName(QStringLiteral("riepilogoBody"));
    scroll->verticalScrollBar()->setValue(position);
    m_scroll = scroll;
    return scroll;
}

std::function<void()>
DocumentiRiepilogoPage::tap(bool offered, std::function<QCoro::Task<>(DocumentiRiepilogoPage&)> edit) {
    // An empty function stands for a cell that takes no tap. The choice is made while the cells
    // are built, so a changed permission shows only after the next rebuild().
    if (!offered)
        return {};
    QPointer<DocumentiRiepilogoPage> self(this);
    return [self, edit = std::move(edit)] {
        if (self)
            self->runEdit(edit);
    };
}

QCoro::Task<> DocumentiRiepilogoPage::runEdit(std::function<QCoro::Task<>(DocumentiRiepilogoPage&)> edit) {
    // One change at a time: a second tap while a dialog is open does nothing.
    if (m_busy)
        co_return;
    // Set before the first suspension, so no other tap can get in between the test and the dialog.
    m_busy = true;
    QPointer<DocumentiRiepilogoPage> self(this);
    // C++ allows no co_await inside a catch handler, so the message is kept here and shown after
    // the try block.
    std::optional<QString> failure;
    try {
        auto editing = edit(*this);
        co_await std::move(editing);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (failure) {
        auto showing = errorDialog(this, *failure);
        co_await std::move(showing);
        if (!self)
            co_return;
    }
    // The payment may have changed: "Banca" shows only for a payment that needs a bank.
    auto reading = loadData();
    co_await std::move(reading);
    if (!self)
        co_return;
    // Cleared only after the reading, because a tap during it would act on cells that are about to
    // be replaced. Cancelled and failed edits come through here as well, so whatever a failed one
    // had already changed is shown.
    m_busy = false;
    rebuild();
    // Through the detail, which owns the app bar's back button.
    m_details.refreshAppBar();
}

void DocumentiRiepilogoPage::addCells(QVBoxLayout* column) {
    const DocT& doc = *m_doc;
    const bool canEdit = editable();
    // There may be no current parameters. The discount right then counts as missing and the date
    // lock as not set.
    const std::shared_ptr<Params> params = Params::current();
    const bool canEditSconti = params && params->canEditSconti;
    const bool lockDate = params && params->rights.documenti_lockdateedit;
    // With automatic numbering the series and the number take no tap, and the number reads "Auto"
    // while the document can be edited; once it cannot, the stored number is shown.
    const bool numbered = doc.hasProgressivoAuto();
    using P = DocumentiRiepilogoPage;

    column->addWidget(new ItemInfo({.title = QStringLiteral("Tipo documento"),
                                    .value = summaryTextOrEmpty(doc.tipoDocDescrizione),
                                    .onTap = tap(canEdit, &P::editTipoDoc)}));
    column->addWidget(new ItemThreeInfo({
        .title1 = QStringLiteral("Data"),
        .value1 = DecimalsManager::fmtDateTime(doc.dataDoc),
        .title2 = QStringLiteral("Serie"),
        .value2 = StringUtils::trimRight(doc.serieDoc),
        .title3 = QStringLiteral("Numero"),
        .value3 = canEdit && numbered ? QStringLiteral("Auto")
                                      : DocT::descrizioneSerieNumeroDoc(QString(), doc.numeroDoc, true),
        .onTap1 = tap(canEdit && !lockDate, &P::editData),
        .flex1 = 2,
        .onTap2 = tap(canEdit && !numbered, &P::editSerie),
        .onTap3 = tap(canEdit && !numbered, &P::editNumero),
    }));
    column->addWidget(new ItemInfo({.title = QStringLiteral("Causale di magazzino"),
                                    .value = summaryTextOrEmpty(doc.causaleMagDescrizione),
                                    .onTap = tap(canEdit, &P::editCausaleMag)}));
    column->addWidget(new ItemInfo({.title = QStringLiteral("Intestatario"),
                                    .value = summaryTextOrEmpty(doc.clienteFornitoreDescrizione),
                                    .onTap = {}}));

    // One right opens both the three expenses and the discount further down, and only while the
    // document itself can be edited.
    const bool spese = canEdit && canEditSconti;
    // These edits need a field and a title, while tap() passes nothing but the page, so a small
    // lambda for each cell supplies the two.
    column->addWidget(new ItemThreeInfo(
        {.title1 = QStringLiteral("Incasso"),
         .value1 = doc.formattedSpeseIncasso(),
         .title2 = QStringLiteral("Trasporto"),
         .value2 = doc.formattedSpeseTrasporto(),
         .title3 = QStringLiteral("Varie"),
         .value3 = doc.formattedSpeseVarie(),
         .onTap1 = tap(
             spese,
             [](P& page) { return page.editSpesa(&DocT::speseIncasso, QStringLiteral("Spese Incasso")); }),
         .onTap2 = tap(spese,
                       [](P& page) {
                           return page.editSpesa(&DocT::speseTrasporto, QStringLiteral("Spese Trasporto"));
                       }),
         .onTap3 =
             tap(spese,
                 [](P& page) { return page.editSpesa(&DocT::speseVarie, QStringLiteral("Spese Varie")); })},
        {.header = QStringLiteral("Spese")}));
    column->addWidget(new ItemTwoInfo({.title1 = QStringLiteral("Imponibile"),
                                       .value1 = doc.formattedImponibile(),
                                       .title2 = QStringLiteral("Imposta"),
                                       .value2 = doc.formattedImposta(),
                                       .onTap1 = {},
                                       .onLongPress1 = {},
                                       .onTap2 = {}},
                                      {.header = QStringLiteral("Totali")}));
    column->addWidget(new ItemTwoInfo({.title1 = QStringLiteral("Sconto"),
                                       .value1 = doc.formattedScontoPiede(),
                                       .title2 = QStringLiteral("Totale documento"),
                                       .value2 = doc.formattedTotaleDoc(),
                                       .onTap1 = tap(spese, &P::editScontoPiede),
                                       .onLongPress1 = {},
                                       .onTap2 = {},
                                       .bold2 = true}));

    column->addWidget(new ItemInfo({.title = QStringLiteral("Pagamento"),
                                    .value = summaryTextOrEmpty(doc.pagamentoDescrizione),
                                    .onTap = tap(canEdit, &P::editPagamento)},
                                   {.header = QStringLiteral("Contabili")}));
    if (m_requireBanca)
        column->addWidget(new ItemInfo({.title = QStringLiteral("Banca"),
                                        .value = summaryTextOrEmpty(doc.bancaDescrizione),
                                        .onTap = tap(canEdit, &P::editBanca)}));

    // The write-off is stricter than the deposit: where both could be edited, contabilitaDDT
    // closes the write-off and leaves the deposit open.
    const bool incasso = canEdit && doc.canIncassoPagamento();
    const bool abbuono = incasso && !(params && params->contabilitaDDT);
    column->addWidget(new ItemThreeInfo({.title1 = QStringLiteral("Acconto"),
                                         .value1 = doc.formattedAcconto(),
                                         .title2 = QStringLiteral("Abbuono"),
                                         .value2 = doc.formattedAbbuono(),
                                         .title3 = QStringLiteral("Residuo"),
                                         .value3 = doc.formattedResiduo(),
                                         .onTap1 = tap(incasso, &P::editAcconto),
                                         .onTap2 = tap(abbuono, &P::editAbbuono),
                                         .onTap3 = {}},
                                        {.header = QStringLiteral("Incasso / Pagamento")}));

    column->addWidget(ItemInfoHeader::normal(QStringLiteral("Note")));
    column->addWidget(new ItemInfoNote(summaryTextOrEmpty(doc.note), tap(canEdit, &P::editNote),
                                       QStringLiteral("AGGIUNGI NOTA")));
}

QCoro::Task<> DocumentiRiepilogoPage::editTipoDoc() {
    QPointer<DocumentiRiepilogoPage> self(this);
    WidgetViewContext context(this);
    // A flag of blanks only is passed on as no kind at all, not as an empty one.
    const QString kind = m_doc->flagCF().trimmed();
    auto choosing =
        DocumentoDialogs::showTipiDocDialog(context, kind.isEmpty() ? std::nullopt : std::optional(kind));
    const std::optional<QString> codice = co_await std::move(choosing);
    // Picking the type the document already has ends here too, so changeTipoDoc() runs only for a
    // real change.
    if (!self || !codice || codice->isEmpty() || *codice == m_doc->tipoDoc)
        co_return;
    // The document outlives the page while its change runs.
    const std::shared_ptr<DocT> doc = m_doc;
    auto changing = doc->changeTipoDoc(*codice);
    co_await std::move(changing);
}

QCoro::Task<> DocumentiRiepilogoPage::editData() {
    QPointer<DocumentiRiepilogoPage> self(this);
    // A document without a date starts the picker at today, and the range offered is counted from
    // that day.
    const QDate start = m_doc->dataDoc ? m_doc->dataDoc->toQDateTime().date() : QDate::currentDate();
    auto picking =
        DocumentiDataDialog::pick(this, start.addYears(-yearsAround), start.addYears(yearsAround), start);
    const std::optional<QDate> day = co_await std::move(picking);
    if (!self || !day)
        co_return;
    // The picker gives a day only, so the current time of day is added: 10 May picked at 14:30
    // becomes 10 May, 14:30.
    m_doc->changeData(OVDateTime::fromQDateTime(QDateTime(*day, OVDateTime::now().toQDateTime().time())));
}

QCoro::Task<> DocumentiRiepilogoPage::editSerie() {
    QPointer<DocumentiRiepilogoPage> self(this);
    // Trailing blanks are cut as in the cell, so the dialog starts with the text the user has just
    // seen.
    auto asking = editDialog(this, QStringLiteral("Serie"), StringUtils::trimRight(m_doc->serieDoc));
    const std::optional<QString> serie = co_await std::move(asking);
    if (!self || !serie)
        co_return;
    // A reference of its own keeps the document alive if the page goes away during the change.
    const std::shared_ptr<DocT> doc = m_doc;
    auto changing = doc->changeSerie(*serie, true);
    co_await std::move(changing);
}

QCoro::Task<> DocumentiRiepilogoPage::editNumero() {
    QPointer<DocumentiRiepilogoPage> self(this);
    // The dialog works on whole numbers and changeNumero() gets a double, hence the two casts:
    // 12.0 is offered as 12 and goes back as 12.0.
    auto asking = integerDialog(this, qint64(m_doc->numeroDoc), QStringLiteral("Numero"));
    const std::optional<qint64> numero = co_await std::move(asking);
    if (self && numero)
        m_doc->changeNumero(double(*numero));
}

// Shared by the edits that pick a record by its code. CodeChange is a plain function pointer, so
// only lambdas without captures fit, and no captured state can vanish while the change is awaited.
QCoro::Task<> DocumentiRiepilogoPage::changeToPicked(QCoro::Task<std::optional<QString>> picking,
                                                     CodeChange change) {
    QPointer<DocumentiRiepilogoPage> self(this);
    const std::optional<QString> codice = co_await std::move(picking);
    if (!self || !codice)
        co_return;
    auto changing = change(*m_doc, *codice);
    co_await std::move(changing);
}

// Shared by the edits of a single number. A cancelled dialog leaves the document untouched.
// AmountChange is a std::function because editSpesa() has to capture which field it writes, and it
// runs without suspending, so the check of the page just before it still holds.
QCoro::Task<> DocumentiRiepilogoPage::editAmount(int decimals, double start, QString title,
                                                 AmountChange change) {
    QPointer<DocumentiRiepilogoPage> self(this);
    auto asking = numberDialog(this, decimals, start, std::move(title));
    const std::optional<double> value = co_await std::move(asking);
    if (self && value)
        change(*m_doc, *value);
}

QCoro::Task<> DocumentiRiepilogoPage::editCausaleMag() {
    // The context is a local of this coroutine, and awaiting the change below keeps it alive until
    // the selection page is done. Returning the task without awaiting it would end the context too
    // early. The payment and bank edits follow the same rule.
    WidgetViewContext context(this);
    auto changing = changeToPicked(
        pickedCode(CausaliMag::showSelect(context, {{QStringLiteral("flagCF"), m_doc->flagCF()}})),
        [](DocT& doc, QString codice) { return doc.changeCausaleMag(std::move(codice)); });
    co_await std::move(changing);
}

QCoro::Task<> DocumentiRiepilogoPage::editPagamento() {
    WidgetViewContext context(this);
    auto changing = changeToPicked(pickedCode(Pagamenti::showSelect(context)), [](DocT& doc, QString codice) {
        return doc.changePagamento(std::move(codice));
    });
    co_await std::move(changing);
}

QCoro::Task<> DocumentiRiepilogoPage::editBanca() {
    WidgetViewContext context(this);
    auto changing = changeToPicked(pickedCode(Banche::showSelect(context)), [](DocT& doc, QString codice) {
        return doc.changeBanca(std::move(codice));
    });
    co_await std::move(changing);
}

// The pointer to member lets one method serve all three expenses. It is no coroutine itself and
// can simply return the task, since the field is captured by value and the title is moved along.
QCoro::Task<> DocumentiRiepilogoPage::editSpesa(double DocT::*field, QString title) {
    return editAmount(DecimalsManager::v_DG(), (*m_doc).*field, std::move(title),
                      [field](DocT& doc, double value) {
                          // This is a bare write to the field, so the totals have to be
                          // recalculated right after it; without that the rebuilt page would show
                          // the new expense beside the old totals.
                          doc.*field = value;
                          doc.recalcAll(*OVMDatabase::dbEx());
                      });
}

QCoro::Task<> DocumentiRiepilogoPage::editScontoPiede() {
    return editAmount(scontoDecimals, m_doc->scontoPiede, QStringLiteral("Sconto"),
                      [](DocT& doc, double value) { doc.changeScontoPiede(value); });
}

QCoro::Task<> DocumentiRiepilogoPage::editAcconto() {
    // Without a deposit the dialog proposes the whole residual, so paying in full takes just a
    // confirmation: deposit 0 and residual 120.50 start at 120.50, deposit 50 starts at 50.
    const double start = m_doc->acconto == 0 ? m_doc->residuo : m_doc->acconto;
    return editAmount(DecimalsManager::v_DG(), start, QStringLiteral("Acconto"),
                      [](DocT& doc, double value) { doc.changeAcconto(value); });
}

double DocumentiRiepilogoPage::abbuonoIniziale(const DocT& doc) {
    if (doc.abbuono != 0)
        return doc.abbuono;
    // Takes the part after the decimal point, so that writing it off leaves a whole residual:
    // 120.37 minus 120 gives 0.37, and a residual of 80 gives 0. The rounding removes the tiny
    // binary remainder of the subtraction. Since trunc() cuts towards zero, -5.25 gives -0.25.
    return DecimalsManager::roundDG(doc.residuo - std::trunc(doc.residuo));
}

QCoro::Task<> DocumentiRiepilogoPage::editAbbuono() {
    return editAmount(DecimalsManager::v_DG(), abbuonoIniziale(*m_doc), QStringLiteral("Abbuono"),
                      [](DocT& doc, double value) { doc.changeAbbuono(value); });
}

QCoro::Task<> DocumentiRiepilogoPage::editNote() {
    QPointer<DocumentiRiepilogoPage> self(this);
    auto asking = NoteDialog::show(this, m_doc->note);
    const std::optional<QString> note = co_await std::move(asking);
    // The note enters no amount, so nothing is recalculated. An empty text that comes back is
    // stored like any other; only a missing value keeps the old note.
    if (self && note)
        m_doc->note = *note;
}

bool DocumentiRiepilogoPage::showPrint() const {
    // An id above 0 is required because print() hands on nothing but the id. A document not yet
    // confirmed also needs canPrintBozza(), while a confirmed one does not.
    return PrefManager::usePrinter(m_doc->isScontrino()) && m_doc->id > 0 &&
           (m_doc->canPrintBozza() || m_doc->flagConfermato);
}

// The two actions are judged separately: a draft that may be printed can offer both, whereas a
// confirmed document no longer offers sending.
QList<QWidget*> DocumentiRiepilogoPage::buildActions() {
    QList<QWidget*> actions;
    QPointer<DocumentiRiepilogoPage> self(this);
    if (showPrint())
        actions << appBarButton(QStringLiteral("printAction"), AppIcons::Icon::Print, this,
                                [self] { self->print(); });
    if (showSend())
        actions << appBarButton(QStringLiteral("sendAction"),
                                RilevazioniIcons::pixmap(RilevazioniIcons::Icon::Send, 24, Qt::white), this,
                                [self] { self->send(); });
    return actions;
}

QCoro::Task<> DocumentiRiepilogoPage::print() {
    QPointer<DocumentiRiepilogoPage> self(this);
    WidgetViewContext context(this);
    std::optional<QString> failure;
    try {
        auto printing = DocT::printDocumento(context, m_doc->id);
        co_await std::move(printing);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // The error dialog needs the page as its parent, so a failure that arrives after the page has
    // gone is dropped.
    if (self && failure) {
        auto showing = errorDialog(this, *failure);
        co_await std::move(showing);
    }
}

// Gives e-mail first and WhatsApp second; each needs both the right and a contact that is not
// blank. With both rights, an e-mail address and a blank mobile number the result is (true,
// false). The party is not read when neither right is given, and a party that is not found takes
// neither delivery.
QCoro::Task<std::pair<bool, bool>> DocumentiRiepilogoPage::deliveries() {
    const std::shared_ptr<Params> params = Params::current();
    const bool email = params && params->rights.documenti_email;
    const bool whatsApp = params && params->rights.documenti_whatsapp;
    if (!email && !whatsApp)
        co_return std::pair(false, false);
    auto reading = m_doc->clienteFornitoreModel();
    const std::optional<ClientiFornitori> party = co_await std::move(reading);
    if (!party)
        co_return std::pair(false, false);
    co_return std::pair(email && !party->eMail.trimmed().isEmpty(),
                        whatsApp && !party->cellulare.trimmed().isEmpty());
}

QCoro::Task<> DocumentiRiepilogoPage::send() {
    if (!Params::current() || m_busy)
        co_return;
    // Blocks edits from the validation to the end of the save, so the document confirmed is the
    // one validated. The returns below that leave the page open clear it again, or its cells would
    // stay dead.
    m_busy = true;
    QPointer<DocumentiRiepilogoPage> self(this);
    std::optional<QString> failure;
    std::pair<bool, bool> available;
    try {
        // Validation comes before the question: an exception from it, or from reading the party,
        // ends the sending with its message before the user is asked and before the document's
        // flags change.
        auto validating = m_doc->internalValidate(*OVMDatabase::dbEx());
        co_await std::move(validating);
        auto reading = deliveries();
        available = co_await std::move(reading);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (failure) {
        auto showing = errorDialog(this, *failure);
        co_await std::move(showing);
        if (self)
            m_busy = false;
        co_return;
    }
    const auto [emailAvailable, whatsAppAvailable] = available;
    // The boxes as last shown; a box not offered counts as unticked.
    auto ticks = std::make_shared<std::pair<bool, bool>>(
        DocumentiConfirmDialog::emailTickedAtFirst(emailAvailable, whatsAppAvailable), whatsAppAvailable);
    // Both callbacks write into the shared pair and not into the page, because the ticks are read
    // after the dialog has closed, when its boxes may no longer exist.
    auto* content = new DocumentiConfirmDialog(
        emailAvailable, whatsAppAvailable, [ticks](bool on) { ticks->first = on; },
        [ticks](bool on) { ticks->second = on; });
    auto asking = confirmDialog(this, content, QStringLiteral("Invia"), QStringLiteral("Attenzione"));
    const bool confirmed = co_await std::move(asking);
    if (!self)
        co_return;
    if (!confirmed) {
        m_busy = false;
        co_return;
    }
    // The document is being confirmed and printed: the detail is not left until that has ended.
    PageHold hold(this);
    // The choices go onto the document before it is saved, so the former ones are kept for an
    // attempt that does not succeed.
    const bool oldMail = m_doc->flagSendMail;
    const bool oldWhatsApp = m_doc->flagSendWhatsApp;
    m_doc->flagSendMail = ticks->first;
    m_doc->flagSendWhatsApp = ticks->second;
    WidgetViewContext context(this);
    const std::shared_ptr<DocT> doc = m_doc;
    auto saving = doc->saveFromUI(context, true);
    const bool sent = co_await std::move(saving);
    if (!self)
        co_return;
    // Released before the page is left below, because the hold is what keeps the detail open.
    hold.release();
    m_busy = false;
    // Confirmed meanwhile: the header is as stored, which the list shows.
    if (!sent && m_doc->flagConfermato) {
        m_details.leaveAsStored();
        co_return;
    }
    if (!sent) {
        // The header is back as before the attempt, the delivery choices too.
        m_doc->flagSendMail = oldMail;
        m_doc->flagSendWhatsApp = oldWhatsApp;
        rebuild();
        co_return;
    }
    // The last step, as the pop removes the route that this page stands on.
    OverlayRoute::pop(this, DetailResult{true, false, *m_doc});
}
