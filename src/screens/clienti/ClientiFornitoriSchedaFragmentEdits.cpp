/*
 * Runs the user's edits on the party shown in the detail, plus the phone, mail and map launches.
 * An edit takes the party from editedParty(), waits for a dialog, picker or online lookup, then
 * checks that the fragment still lives and that the same party is still being edited before it
 * writes. The writes go straight into the party object shared with m_details, followed by
 * redraw(). The static helpers turn codes into display texts, judge typed texts and apply changes
 * that touch several fields at once.
 */
#include "screens/clienti/ClientiFornitoriSchedaFragment.h"

#include "api/CloudApi.h"
#include "core/StringUtils.h"
#include "screens/clienti/ClientiFornitoriDetails.h"
#include "screens/clienti/DialogEditIndirizzo.h"
#include "screens/clienti/DialogEditPartitaIVA.h"
#include "screens/clienti/UrlLauncher.h"
#include "shell/NoteDialog.h"
#include "shell/WidgetViewContext.h"
#include "widgets/ChoiceDialog.h"

namespace {
// Characters held by each of ragSociale and ragSociale2; splitRagSociale spreads a name over both,
// 80 in all.
constexpr int ragSocialeLength = 40;
} // namespace

// Code "N", which chooseFeTipo offers and fillFromRegistry falls back to, has no branch of its
// own: it gets the last text, as does an empty or unknown code.
QString ClientiFornitoriSchedaFragment::feTipoText(const QString& code) {
    if (code == QLatin1String("P"))
        return QStringLiteral("PEC");
    if (code == QLatin1String("C"))
        return QStringLiteral("Codice SdI");
    if (code == QLatin1String("T"))
        return QStringLiteral("Privato");
    if (code == QLatin1String("E"))
        return QStringLiteral("Escluso");
    return QStringLiteral("Ag. Entrate");
}

// "P" can be displayed but is not among the choices of chooseTipoAnagrafica. "N", empty and
// unknown codes all read as "Normale".
QString ClientiFornitoriSchedaFragment::tipoAnagraficaText(const QString& code) {
    if (code == QLatin1String("L"))
        return QStringLiteral("Lead (Contatto)");
    if (code == QLatin1String("P"))
        return QStringLiteral("Patrimoniale");
    return QStringLiteral("Normale");
}

// As in the other checks here, no value means the text is accepted and a string is the error
// message. An empty text passes, so the field can be cleared, and a valid partita IVA is accepted
// in place of a codice fiscale.
std::optional<QString> ClientiFornitoriSchedaFragment::checkCodiceFiscale(const QString& text) {
    if (text.isEmpty() || StringUtils::isCodiceFiscale(text) || StringUtils::isPartitaIVA(text))
        return std::nullopt;
    return QStringLiteral("Cod. Fiscale non valido");
}

std::optional<QString> ClientiFornitoriSchedaFragment::checkGiorniInvenduto(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    // Both tests are needed. toLongLong alone would take "-5" or "+5", which the digit test
    // refuses; the digit test alone would take twenty nines, which overflow 64 bits and leave fits
    // false. "30" passes both.
    bool digitsOnly = true;
    for (const QChar c : text)
        digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    bool fits = false;
    text.toLongLong(&fits);
    // Digits beyond what the field holds would be stored as 0.
    if (digitsOnly && fits)
        return std::nullopt;
    return QStringLiteral("Valore non valido");
}

// Judges the length only: 6 or 7 characters of whatever kind pass, and so does an empty text.
std::optional<QString> ClientiFornitoriSchedaFragment::checkCodiceSdI(const QString& text) {
    if (text.isEmpty() || text.size() == 6 || text.size() == 7)
        return std::nullopt;
    return QStringLiteral("Codice SdI non valido");
}

// The text is first padded with spaces, or cut, to exactly 80 characters, so both fields end up
// exactly 40 long. A name of 50 characters puts its first 40 in ragSociale and the other 10 plus
// 30 spaces in ragSociale2; what lies beyond 80 is dropped.
void ClientiFornitoriSchedaFragment::splitRagSociale(ClientiFornitori& party, const QString& text) {
    const QString padded = text.leftJustified(2 * ragSocialeLength, QLatin1Char(' '), true);
    party.ragSociale = padded.left(ragSocialeLength);
    party.ragSociale2 = padded.mid(ragSocialeLength);
}

// Keeps the VAT country in step with the flag: "I" forces "IT", while another flag clears the
// country only if it was "IT" in either case. A party already on "DE" keeps "DE" when its flag
// changes to something other than "I".
void ClientiFornitoriSchedaFragment::applyFlagEstero(ClientiFornitori& party, const QString& flag) {
    party.flagEstero = flag;
    if (flag == QLatin1String("I"))
        party.nazioneIVA = QStringLiteral("IT");
    else if (party.nazioneIVA.toUpper() == QLatin1String("IT"))
        party.nazioneIVA = QStringLiteral("");
}

// Overwrites name, address, tax codes and invoice delivery data without merging, so what the user
// typed in those fields is lost. An empty fe_Tipo becomes "N"; fields not listed here, such as
// nazioneIVA and flagEstero, keep their values.
void ClientiFornitoriSchedaFragment::fillFromRegistry(ClientiFornitori& party,
                                                      const CloudApiSearchByPartitaIVAResultData& data) {
    party.ragSociale = data.ragSociale;
    party.ragSociale2 = data.ragSociale2;
    party.indirizzo = data.indirizzo;
    party.cap = data.cap;
    party.comune = data.comune;
    party.provincia = data.provincia;
    party.partitaIVA = data.partitaIVA;
    party.codiceFisc = data.codiceFisc;
    party.fe_Tipo = StringUtils::ifEmpty(data.fe_Tipo, QStringLiteral("N"));
    party.fe_CodiceSDI = StringUtils::ifEmpty(data.fe_CodiceSDI);
    party.fe_PEC = StringUtils::ifEmpty(data.fe_PEC);
}

// Null outside editing mode, which makes each edit end before it opens anything. Called again
// after a wait, it also reveals whether editing stopped or another party took the place of the
// first.
std::shared_ptr<ClientiFornitori> ClientiFornitoriSchedaFragment::editedParty() const {
    return m_details.editing() ? m_details.clienteFornitore() : nullptr;
}

// Shared path for a plain text field: check judges the input inside the dialog, and store receives
// the accepted text and decides where it goes. The parameters are taken by value because the
// coroutine outlives the call that started it.
QCoro::Task<> ClientiFornitoriSchedaFragment::editText(QString title, QString initial,
                                                       std::optional<int> maxLength, Check check,
                                                       Store store) {
    QPointer<ClientiFornitoriSchedaFragment> self(this);
    // This shared pointer keeps the party alive during the wait, so comparing it later cannot
    // match a new object that reuses the same address.
    const std::shared_ptr<ClientiFornitori> party = editedParty();
    if (!party)
        co_return;
    WidgetViewContext context(this);
    auto asking = context.editDialog(title, initial, maxLength, std::move(check));
    const std::optional<QString> text = co_await std::move(asking);
    // self must be tested first: editedParty() reads a member, which is gone if the fragment was
    // destroyed while the dialog was open. A cancelled dialog gives no text and changes nothing.
    if (!self || !text || editedParty() != party)
        co_return;
    store(*party, *text);
    redraw();
}

QCoro::Task<> ClientiFornitoriSchedaFragment::_editRagSociale() {
    QPointer<ClientiFornitoriSchedaFragment> self(this);
    const std::shared_ptr<ClientiFornitori> party = editedParty();
    if (!party)
        co_return;
    const QString title =
        party->flagNew ? QStringLiteral("Ragione sociale o P. IVA") : QStringLiteral("Ragione sociale");
    WidgetViewContext context(this);
    auto asking = context.editDialog(title, party->ragSociale, std::nullopt, {});
    const std::optional<QString> text = co_await std::move(asking);
    if (!self || !text || editedParty() != party)
        co_return;
    // Only a new party has its input tried as a partita IVA; on an existing one the same digits
    // are stored as the name. The lookup redraws and reports by itself, so this path ends without
    // splitting the text.
    if (party->flagNew && StringUtils::isPartitaIVA(*text)) {
        auto lookingUp = lookUpPartitaIVA(party, *text);
        co_await std::move(lookingUp);
        co_return;
    }
    splitRagSociale(*party, *text);
    redraw();
}

// Looks the number up online and fills the party from the answer. Each failing outcome shows one
// message and leaves the party as it was.
QCoro::Task<> ClientiFornitoriSchedaFragment::lookUpPartitaIVA(std::shared_ptr<ClientiFornitori> party,
                                                               QString partitaIVA) {
    QPointer<ClientiFornitoriSchedaFragment> self(this);
    auto searching = CloudApi::searchByPartitaIVA(partitaIVA);
    const CloudApiSearchByPartitaIVAResult result = co_await std::move(searching);
    // If the user left editing during the request, the answer is dropped without a message.
    if (!self || editedParty() != party)
        co_return;
    WidgetViewContext context(this);
    if (!result.success) {
        context.toastError(StringUtils::ifEmpty(result.message.value_or(QString()),
                                                QStringLiteral("Errore nella ricerca della partita IVA")));
        co_return;
    }
    if (!result.data) {
        context.toastError(QStringLiteral("Nessuna risposta dal server"));
        co_return;
    }
    // A successful call can still carry an error about the number itself, so this test comes after
    // those for success and data, and before anything is written.
    if (result.data->errore) {
        context.toastError(*result.data->errore);
        co_return;
    }
    fillFromRegistry(*party, *result.data);
    redraw();
    // A closed partita IVA is loaded all the same; only the message changes, from success to
    // warning.
    if (result.data->cessata)
        context.toastWarn(QStringLiteral("Attenzione: dati caricati ma la partita IVA è cessata"));
    else
        context.toastSuccess(QStringLiteral("Dati caricati con successo"));
}

QCoro::Task<> ClientiFornitoriSchedaFragment::editIndirizzo() {
    QPointer<ClientiFornitoriSchedaFragment> self(this);
    const std::shared_ptr<ClientiFornitori> party = editedParty();
    if (!party)
        co_return;
    // The dialog gets a copy of the party, so nothing typed reaches the real one until the texts
    // come back. Its keys are those built by DialogEditIndirizzo::result().
    auto asking = DialogEditIndirizzo::show(this, *party);
    const std::optional<QVariantMap> texts = co_await std::move(asking);
    if (!self || !texts || editedParty() != party)
        co_return;
    party->indirizzo = texts->value(QStringLiteral("indirizzo")).toString();
    party->comune = texts->value(QStringLiteral("comune")).toString();
    party->provincia = texts->value(QStringLiteral("provincia")).toString();
    party->cap = texts->value(QStringLiteral("cap")).toString();
    redraw();
}

QCoro::Task<> ClientiFornitoriSchedaFragment::editPartitaIVA() {
    QPointer<ClientiFornitoriSchedaFragment> self(this);
    const std::shared_ptr<ClientiFornitori> party = editedParty();
    if (!party)
        co_return;
    auto asking = DialogEditPartitaIVA::show(this, *party);
    const std::optional<QVariantMap> texts = co_await std::move(asking);
    if (!self || !texts || editedParty() != party)
        co_return;
    // For flag "I" the country returned by the dialog is ignored and "IT" is stored, the same rule
    // applyFlagEstero keeps.
    party->nazioneIVA = party->flagEstero == QLatin1String("I")
                            ? QStringLiteral("IT")
                            : StringUtils::ifEmpty(texts->value(QStringLiteral("nazioneIVA")).toString());
    party->partitaIVA = texts->value(QStringLiteral("partitaIVA")).toString();
    redraw();
}

QCoro::Task<> ClientiFornitoriSchedaFragment::editNote() {
    QPointer<ClientiFornitoriSchedaFragment> self(this);
    const std::shared_ptr<ClientiFornitori> party = editedParty();
    if (!party)
        co_return;
    auto editing = NoteDialog::show(this, party->note.isNull() ? QStringLiteral("") : party->note);
    const std::optional<QString> note = co_await std::move(editing);
    // The test is for a missing value, not for an empty text: an empty note that comes back is
    // stored and clears the old one.
    if (!self || !note || editedParty() != party)
        co_return;
    party->note = *note;
    redraw();
}

// texts and codes run in parallel: the row chosen in texts picks the code at the same index, which
// goes into the party member that field points to. Both lists must have the same order and length.
QCoro::Task<> ClientiFornitoriSchedaFragment::choose(QString title, QStringList texts, QStringList codes,
                                                     QString ClientiFornitori::*field) {
    QPointer<ClientiFornitoriSchedaFragment> self(this);
    const std::shared_ptr<ClientiFornitori> party = editedParty();
    if (!party)
        co_return;
    auto choosing = ChoiceDialog::choose(this, title, texts, ChoiceDialog::Scrolling::RowsOnly);
    const std::optional<int> chosen = co_await std::move(choosing);
    // The index is checked against codes, not texts, because codes.at() requires a valid index.
    if (!self || !chosen || *chosen < 0 || *chosen >= codes.size() || editedParty() != party)
        co_return;
    (*party).*field = codes.at(*chosen);
    redraw();
}

QCoro::Task<> ClientiFornitoriSchedaFragment::chooseFeTipo() {
    // The order here is the order of the rows. Since the texts are derived from the same list, row
    // 2 reads "Codice SdI" and stores "C".
    const QStringList codes{QStringLiteral("N"), QStringLiteral("P"), QStringLiteral("C"),
                            QStringLiteral("T"), QStringLiteral("E")};
    QStringList texts;
    for (const QString& code : codes)
        texts << feTipoText(code);
    auto choosing =
        choose(QStringLiteral("Invio Fatture Elettroniche"), texts, codes, &ClientiFornitori::fe_Tipo);
    co_await std::move(choosing);
}

QCoro::Task<> ClientiFornitoriSchedaFragment::chooseTipoAnagrafica() {
    const QStringList codes{QStringLiteral("N"), QStringLiteral("L")};
    QStringList texts;
    for (const QString& code : codes)
        texts << tipoAnagraficaText(code);
    auto choosing = choose(QStringLiteral("Tipo angrafica"), texts, codes, &ClientiFornitori::tipoAnagrafica);
    co_await std::move(choosing);
}

// For fields whose code comes from a picker. pick opens it and yields the code; change then
// applies the code and may itself wait, for instance to load related data.
QCoro::Task<> ClientiFornitoriSchedaFragment::selectCode(Picker pick, Change change) {
    QPointer<ClientiFornitoriSchedaFragment> self(this);
    const std::shared_ptr<ClientiFornitori> party = editedParty();
    if (!party)
        co_return;
    // context lives in the coroutine's frame, so it stays valid for as long as the picker is open.
    WidgetViewContext context(this);
    auto picking = pick(context);
    const std::optional<QString> code = co_await std::move(picking);
    if (!self || !code || editedParty() != party)
        co_return;
    auto changing = change(*party, *code);
    co_await std::move(changing);
    // change may have suspended, so the fragment can be gone by now and needs a second test before
    // the redraw.
    if (self)
        redraw();
}

void ClientiFornitoriSchedaFragment::openTelefono(const QString& number) {
    WidgetViewContext context(this);
    UrlLauncher::openTelefono(context, number);
}

// Launching needs no editing mode, so the party is read directly from m_details, which must hold
// one.
void ClientiFornitoriSchedaFragment::openMail() {
    WidgetViewContext context(this);
    UrlLauncher::openMail(context, m_details.clienteFornitore()->eMail);
}

void ClientiFornitoriSchedaFragment::openMap() {
    const ClientiFornitori& party = *m_details.clienteFornitore();
    UrlLauncher::MapTarget target{.position = std::nullopt,
                                  .indirizzo = party.indirizzo,
                                  .geoAddress = party.formattedIndirizzo(false, true)};
    // Coordinates are added only when haveValidGeo() accepts them; otherwise position stays empty
    // and the target carries just the address texts.
    if (party.haveValidGeo())
        target.position = std::make_pair(party.geoLatitude, party.geoLongitude);
    WidgetViewContext context(this);
    UrlLauncher::openMap(context, target, false);
}
