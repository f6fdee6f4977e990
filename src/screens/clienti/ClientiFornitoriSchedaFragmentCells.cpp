/*
 * Builds the card's cells from the party, from the header down to the notes. The values shown are
 * read while the cells are built, so an edit becomes visible only when they are built again. The
 * editing actions run later through whileEditing() and never keep the `party` reference: they ask
 * editedParty() for the party or leave that to the method they call. Free text goes to editText()
 * with an optional check and a store function that cuts and normalises it; coded fields go to
 * selectCode() with a picker and a change operation.
 */
#include "screens/clienti/ClientiFornitoriSchedaFragment.h"

#include "core/DecimalsManager.h"
#include "core/Globals.h"
#include "models/Banche.h"
#include "models/CategorieCF.h"
#include "models/CodiciIVA.h"
#include "models/Listini.h"
#include "models/Pagamenti.h"
#include "models/ZoneCF.h"
#include "screens/clienti/ClientiFornitoriDetails.h"
#include "screens/clienti/ClientiFornitoriIcons.h"
#include "shell/ItemInfo.h"
#include "shell/ItemInfoButton.h"
#include "shell/ItemInfoHeader.h"
#include "shell/ItemInfoNote.h"
#include "shell/ItemThreeInfo.h"
#include "shell/ItemTwoInfo.h"
#include "widgets/AppColors.h"
#include "widgets/ClientiFornitoriLockedWidget.h"
#include "widgets/InkWell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QColor mapButton = QColor::fromRgba(0xFFFFEB3B);
const QColor telefonoButton = QColor::fromRgba(0xFFF44336);
const QColor cellulareButton = QColor::fromRgba(0xFF2196F3);
const QColor mailButton = QColor::fromRgba(0xFF4CAF50);
constexpr int flagEsteroHeight = 40;
constexpr int indirizzoHeight = 64;
constexpr int noteSpace = 40;

// White, because the contact buttons that carry these icons have coloured backgrounds.
QIcon buttonIcon(ClientiFornitoriIcons::Icon icon) {
    return QIcon(ClientiFornitoriIcons::pixmap(icon, 24, Qt::white));
}

// Turns a null string into an empty one that is not null and passes other text unchanged, so the
// cells and dialogs are always handed a real string.
QString partyTextOrEmpty(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}
} // namespace

// The order of the calls is the order on the screen. The `party` reference serves only during this
// call; an action that needs the party later must look it up again.
void ClientiFornitoriSchedaFragment::buildCells(QVBoxLayout* column) {
    const ClientiFornitori& party = *m_details.clienteFornitore();
    // A new party's header names its kind in place of its code.
    if (party.flagNew) {
        column->addWidget(new ItemInfoHeader(QStringLiteral("Creazione nuovo ") + party.flagCFDescrizione(),
                                             AppColors::accentLight, Qt::white));
    } else {
        column->addWidget(ItemInfoHeader::normal(QStringLiteral("Codice: ") + party.codice()));
    }
    if (party.locked)
        column->addWidget(new ClientiFornitoriLockedWidget(partyTextOrEmpty(party.lockedMessage)));
    column->addWidget(new ItemInfo({.title = QStringLiteral("Ragione Sociale"),
                                    .value = partyTextOrEmpty(party.ragSociale),
                                    .onTap = whileEditing([this] { _editRagSociale(); })}));
    column->addWidget(buildFlagEstero(party));
    addContactCells(column, party);
    addSaldoCells(column, party);
    // The electronic invoice section is built for customers only; a supplier's card goes straight
    // on to the other information.
    if (party.isCliente())
        addFatturaElettronicaCells(column, party);
    addAltreInformazioniCells(column, party);
    column->addWidget(ItemInfoHeader::normal(QStringLiteral("Note")));
    // The prompt to add a note is passed only while editing; otherwise the cell gets an empty
    // string for it.
    column->addWidget(new ItemInfoNote(partyTextOrEmpty(party.note), whileEditing([this] { editNote(); }),
                                       m_details.editing() ? QStringLiteral("AGGIUNGI NOTA") : QString()));
    column->addSpacing(noteSpace);
}

// Draws one cell for each flag and highlights the one whose code equals flagEstero; with any other
// code in the party, none is highlighted. A tap does not recolour the cells itself: it changes the
// party and leaves the new highlight to redraw().
QWidget* ClientiFornitoriSchedaFragment::buildFlagEstero(const ClientiFornitori& party) {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("flagEstero"));
    row->setFixedHeight(flagEsteroHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QList<std::pair<QString, QString>> flags{{QStringLiteral("I"), QStringLiteral("Italiano")},
                                                   {QStringLiteral("C"), QStringLiteral("Comunitario")},
                                                   {QStringLiteral("U"), QStringLiteral("Extra UE")}};
    for (const auto& [code, text] : flags) {
        const bool current = party.flagEstero == code;
        auto* cell = new InkWell;
        cell->setObjectName(QStringLiteral("flagEstero_") + code);
        cell->setBackground(current ? AppColors::accent : AppColors::primarySuperLight);
        auto* caption = new QLabel(text);
        caption->setAlignment(Qt::AlignCenter);
        caption->setStyleSheet(current ? QStringLiteral("color: white;") : QStringLiteral("color: black;"));
        auto* inner = new QHBoxLayout(cell);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->addWidget(caption);
        // `code` refers into the local list, which is gone by the time of the tap, so the lambda
        // keeps its own copy in `flag`. When no party is being edited any more, editedParty()
        // gives none and the tap changes nothing.
        cell->setTapAction(whileEditing([this, flag = code] {
            if (const auto edited = editedParty()) {
                // Goes through applyFlagEstero() instead of setting the field, because the VAT
                // country has to follow the flag.
                applyFlagEstero(*edited, flag);
                redraw();
            }
        }));
        // Equal stretch gives the three cells the same width.
        layout->addWidget(cell, 1);
    }
    return row;
}

// Each cell with a button has two actions: a tap on the cell edits the value, the button uses it
// to call, write or open the map. The button is hidden while editing, which leaves only the edit.
void ClientiFornitoriSchedaFragment::addContactCells(QVBoxLayout* column, const ClientiFornitori& party) {
    using I = ClientiFornitoriIcons::Icon;
    const bool editing = m_details.editing();
    auto* indirizzo = new ItemInfoButton({.title = QStringLiteral("Indirizzo"),
                                          .value = party.formattedIndirizzo(true),
                                          .buttonColor = mapButton,
                                          .icon = buttonIcon(I::Map),
                                          .onTap = whileEditing([this] { editIndirizzo(); }),
                                          .onButtonTap = [this] { openMap(); },
                                          .hideButton = editing,
                                          .multiline = true},
                                         {.height = indirizzoHeight, .header = {}});
    indirizzo->setObjectName(QStringLiteral("cellIndirizzo"));
    column->addWidget(indirizzo);
    // A copy for the button's lambda below, which runs after `party` is out of reach; it therefore
    // calls the number shown in the cell.
    const QString telefono = partyTextOrEmpty(party.telefono);
    auto* telefonoCell = new ItemInfoButton(
        {.title = QStringLiteral("Telefono"),
         .value = telefono,
         .buttonColor = telefonoButton,
         .icon = buttonIcon(I::Phone),
         .onTap = whileEditing([this] {
             // editedParty() is dereferenced without a test, so this action may run only while a
             // party is being edited, and it relies on whileEditing() for that. The same holds for
             // the other text edits. The dialog gets neither a length limit nor a check; the store
             // function keeps the first 18 characters, so a text of 20 loses its last two.
             editText(QStringLiteral("Telefono"), partyTextOrEmpty(editedParty()->telefono), std::nullopt, {},
                      [](ClientiFornitori& p, const QString& text) { p.telefono = text.left(18); });
         }),
         .onButtonTap = [this, telefono] { openTelefono(telefono); },
         .hideButton = editing});
    telefonoCell->setObjectName(QStringLiteral("cellTelefono"));
    column->addWidget(telefonoCell);
    const QString cellulare = partyTextOrEmpty(party.cellulare);
    auto* cellulareCell = new ItemInfoButton(
        {.title = QStringLiteral("Cellulare"),
         .value = cellulare,
         .buttonColor = cellulareButton,
         .icon = buttonIcon(I::Smartphone),
         .onTap = whileEditing([this] {
             // Same rule as for the telephone: no limit in the dialog, 18 characters kept.
             editText(QStringLiteral("Cellulare"), partyTextOrEmpty(editedParty()->cellulare), std::nullopt,
                      {}, [](ClientiFornitori& p, const QString& text) { p.cellulare = text.left(18); });
         }),
         .onButtonTap = [this, cellulare] { openTelefono(cellulare); },
         .hideButton = editing});
    cellulareCell->setObjectName(QStringLiteral("cellCellulare"));
    column->addWidget(cellulareCell);
    // The flex values ask for the row to be shared as 4 : 6 : 2, that is a third, a half and a
    // sixth, with the most room for the fiscal code.
    column->addWidget(new ItemThreeInfo(
        {.title1 = QStringLiteral("Partita IVA"),
         .value1 = party.partitaIVAFull(),
         .title2 = QStringLiteral("Codice Fiscale"),
         .value2 = partyTextOrEmpty(party.codiceFisc),
         .title3 = QStringLiteral("Invenduto"),
         .value3 = party.formattedGiorniInvenduto(),
         .onTap1 = whileEditing([this] { editPartitaIVA(); }),
         .flex1 = 4,
         .onTap2 = whileEditing([this] {
             // The check is given the text as typed, before the store function cuts it to 16
             // characters and turns it into capitals, so it has to cope with small letters.
             editText(QStringLiteral("Codice Fiscale"), partyTextOrEmpty(editedParty()->codiceFisc),
                      std::nullopt, checkCodiceFiscale, [](ClientiFornitori& p, const QString& text) {
                          p.codiceFisc = text.left(16).toUpper();
                      });
         }),
         .flex2 = 6,
         .onTap3 = whileEditing([this] {
             // The dialog opens with the formatted days, the same text the cell shows.
             editText(QStringLiteral("Giorni Invenduto"), editedParty()->formattedGiorniInvenduto(),
                      std::nullopt, checkGiorniInvenduto, [](ClientiFornitori& p, const QString& text) {
                          // toLongLong() returns 0 for text it cannot read, an empty one included,
                          // so checkGiorniInvenduto has to refuse whatever must not be stored as
                          // 0.
                          p.giorniInvenduto = text.toLongLong();
                      });
         }),
         .flex3 = 2}));
    const QString eMail = partyTextOrEmpty(party.eMail);
    auto* mail =
        new ItemInfoButton({.title = QStringLiteral("E-Mail"),
                            .value = eMail,
                            .buttonColor = mailButton,
                            .icon = buttonIcon(I::Email),
                            .onTap = whileEditing([this] {
                                editText(QStringLiteral("E-Mail"), partyTextOrEmpty(editedParty()->eMail),
                                         std::nullopt, {}, [](ClientiFornitori& p, const QString& text) {
                                             // Cutting comes before trimming, so a blank that ends
                                             // up last after the cut at 100 characters is removed
                                             // too. "Abc " is stored as "abc".
                                             p.eMail = StringUtils::trimRight(text.left(100)).toLower();
                                         });
                            }),
                            .onButtonTap = [this] { openMail(); },
                            .hideButton = editing});
    mail->setObjectName(QStringLiteral("cellEMail"));
    column->addWidget(mail);
}

// Adds nothing while editing, or when balances of the party's kind are not to be shown. The cells
// have empty tap actions, as a balance cannot be edited here.
void ClientiFornitoriSchedaFragment::addSaldoCells(QVBoxLayout* column, const ClientiFornitori& party) {
    if (m_details.editing() || !ClientiFornitoriDetails::showSaldoContabile(party))
        return;
    // With the extra amounts on, a row of three values replaces the single balance, and the return
    // keeps that one from being added as well. "Fiscale" shows the same saldoPrev that stands
    // alone under "Saldo" in the other case.
    if (globals().showExtra) {
        column->addWidget(
            new ItemThreeInfo({.title1 = QStringLiteral("Totale"),
                               .value1 = DecimalsManager::fmtDG(party.saldoPrevExtra, false, true),
                               .title2 = QStringLiteral("Fiscale"),
                               .value2 = DecimalsManager::fmtDG(party.saldoPrev, false, true),
                               .title3 = QStringLiteral("Extra"),
                               .value3 = party.formattedSaldoPrevisionaleExtra(),
                               .onTap1 = {},
                               .onTap2 = {},
                               .onTap3 = {}}));
        return;
    }
    column->addWidget(new ItemInfo({.title = QStringLiteral("Saldo"),
                                    .value = DecimalsManager::fmtDG(party.saldoPrev, false, true),
                                    .onTap = {}}));
}

// Expects a customer; buildCells() makes that choice. The type of sending is picked from fixed
// choices, the other two fields are typed.
void ClientiFornitoriSchedaFragment::addFatturaElettronicaCells(QVBoxLayout* column,
                                                                const ClientiFornitori& party) {
    column->addWidget(ItemInfoHeader::normal(QStringLiteral("Fattura Elettronica")));
    column->addWidget(new ItemTwoInfo({.title1 = QStringLiteral("Tipo invio"),
                                       .value1 = feTipoText(party.fe_Tipo),
                                       .title2 = QStringLiteral("Codice SdI"),
                                       .value2 = partyTextOrEmpty(party.fe_CodiceSDI),
                                       .onTap1 = whileEditing([this] { chooseFeTipo(); }),
                                       .onLongPress1 = {},
                                       .onTap2 = whileEditing([this] {
                                           // The limit of 7 is given to the dialog and applied
                                           // again in the store function, so the stored code never
                                           // exceeds it, whatever the dialog lets through.
                                           editText(QStringLiteral("Codice SdI"),
                                                    partyTextOrEmpty(editedParty()->fe_CodiceSDI), 7,
                                                    checkCodiceSdI,
                                                    [](ClientiFornitori& p, const QString& text) {
                                                        // Stored in capitals: "abc12" becomes "ABC12".
                                                        p.fe_CodiceSDI = text.left(7).toUpper();
                                                    });
                                       })}));
    column->addWidget(new ItemInfo({.title = QStringLiteral("Indirizzo PEC"),
                                    .value = partyTextOrEmpty(party.fe_PEC),
                                    .onTap = whileEditing([this] {
                                        // Treated like the e-mail: no limit or check in the
                                        // dialog, then at most 100 characters, trimmed at the end
                                        // and in small letters.
                                        editText(
                                            QStringLiteral("PEC"), partyTextOrEmpty(editedParty()->fe_PEC),
                                            std::nullopt, {}, [](ClientiFornitori& p, const QString& text) {
                                                p.fe_PEC = StringUtils::trimRight(text.left(100)).toLower();
                                            });
                                    })}));
}

// Combines typed fields, the coded fields driven by the table below and a choice from a fixed
// list.
void ClientiFornitoriSchedaFragment::addAltreInformazioniCells(QVBoxLayout* column,
                                                               const ClientiFornitori& party) {
    column->addWidget(ItemInfoHeader::normal(QStringLiteral("Altre informazioni")));
    column->addWidget(new ItemInfo(
        {.title = QStringLiteral("Cod. Parlante"),
         .value = partyTextOrEmpty(party.codStrutturato),
         .onTap = whileEditing([this] {
             // The 30 stands both in the dialog's limit and in the store function; change them
             // together, or the text accepted and the text stored will differ.
             editText(QStringLiteral("Cod. Parlante"), partyTextOrEmpty(editedParty()->codStrutturato), 30,
                      {}, [](ClientiFornitori& p, const QString& text) { p.codStrutturato = text.left(30); });
         })}));
    // One coded field: the title and description its cell shows, the page that picks a code and
    // the operation that applies it. The party holds code and description apart, and only the
    // description is displayed.
    struct Lookup {
        QString title;
        QString value;
        Picker pick;
        Change change;
    };
    // The order here is the order of the cells, and a further coded field needs only another
    // entry. Listino and Pagamento are the two whose codes _validate() requires before a
    // confirmation. The change lambdas are not coroutines themselves: they pass the code on and
    // return the task of the party's own operation.
    const QList<Lookup> lookups{
        {QStringLiteral("Listino"), party.listinoDescrizione, &pickCode<Listini>,
         [](ClientiFornitori& p, QString code) {
             return p.changeListino(std::move(code));
         }},
        {QStringLiteral("Pagamento"), party.pagamentoDescrizione, &pickCode<Pagamenti>,
         [](ClientiFornitori& p, QString code) {
             return p.changePagamento(std::move(code));
         }},
        {QStringLiteral("Banca"), party.bancaDescrizione, &pickCode<Banche>,
         [](ClientiFornitori& p, QString code) {
             return p.changeBanca(std::move(code));
         }},
        {QStringLiteral("Categoria"), party.categoriaDescrizione, &pickCode<CategorieCF>,
         [](ClientiFornitori& p, QString code) {
             return p.changeCategoria(std::move(code));
         }},
        {QStringLiteral("Zona"), party.zonaDescrizione, &pickCode<ZoneCF>,
         [](ClientiFornitori& p, QString code) {
             return p.changeZona(std::move(code));
         }},
        {QStringLiteral("Codice IVA"), party.codiceIVADescrizione, &pickCode<CodiciIVA>,
         [](ClientiFornitori& p, QString code) {
             return p.changeCodiceIVA(std::move(code));
         }},
    };
    // `lookup` is captured by value because the list ends with this method, while the tap comes
    // later and still needs the picker and the change operation.
    for (const Lookup& lookup : lookups)
        column->addWidget(new ItemInfo(
            {.title = lookup.title,
             .value = partyTextOrEmpty(lookup.value),
             .onTap = whileEditing([this, lookup] { selectCode(lookup.pick, lookup.change); })}));
    // The party stores a code, which tipoAnagraficaText() turns into the text shown; the choice is
    // among fixed values, so no picker page is needed.
    column->addWidget(new ItemInfo({.title = QStringLiteral("Tipo anagrafica"),
                                    .value = tipoAnagraficaText(party.tipoAnagrafica),
                                    .onTap = whileEditing([this] { chooseTipoAnagrafica(); })}));
    column->addWidget(new ItemInfo({.title = QStringLiteral("Informazioni aggiuntive"),
                                    .value = partyTextOrEmpty(party.info),
                                    .onTap = whileEditing([this] {
                                        editText(QStringLiteral("Informazioni"),
                                                 partyTextOrEmpty(editedParty()->info), std::nullopt, {},
                                                 [](ClientiFornitori& p, const QString& text) {
                                                     // Cut to 60 characters and then trimmed at the end,
                                                     // so the cut leaves no trailing blank; unlike the
                                                     // mail fields, the text keeps its capitals.
                                                     p.info = StringUtils::trimRight(text.left(60));
                                                 });
                                    })}));
}
