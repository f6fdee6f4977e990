/*
 * Builds the cells of the row card, group by group, from the values the row and its document hold
 * at the moment of drawing. A tap starts one of the edit methods, which change the row and draw
 * the card again, so a cell never updates itself. Groups that do not apply to the row, such as
 * packs, unit conversion or batches, add nothing to the column. The cost widget also feeds back
 * into the card: the cost it reports is stored and a new drawing lets the discounted price take
 * its warning colour.
 */
#include "screens/documenti/DocumentiRowSchedaFragment.h"

#include "core/DecimalsManager.h"
#include "data/Params.h"
#include "screens/articoli/ArticoliDetailUCA.h"
#include "screens/articoli/ArticoliSaldiWidget.h"
#include "screens/articoli/ArticoloQuantita.h"
#include "screens/documenti/DocumentRowsListItem.h"
#include "screens/documenti/DocumentiRowCells.h"
#include "screens/documenti/DocumentiRowIcons.h"
#include "shell/ItemInfoHeader.h"
#include "shell/ItemInfoNote.h"
#include "widgets/AppColors.h"
#include "widgets/MaterialColors.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int tallHeight = 70;
// fromRgba reads the value as alpha, red, green, blue, so the leading FF makes the colour opaque.
const QColor purple = QColor::fromRgba(0xFF9C27B0);
const QColor lottoEditButton = MaterialColors::amber;
const QColor lottoClearButton = MaterialColors::grey500;

// Callers pass an empty onTap when the value cannot be edited or the user lacks the right; the
// cell then carries no action.
ItemInfoCell rowCell(const QString& title, const QString& value, std::function<void()> onTap = {}) {
    ItemInfoCell made;
    made.title = title;
    made.value = value;
    made.onTap = std::move(onTap);
    return made;
}

QLabel* text(const QString& value, int pixelSize, const QColor& colour, bool bold = false) {
    auto* label = new QLabel(value);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    // name() gives the colour as #RRGGBB, so any transparency in it is dropped.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    return label;
}

QToolButton* squareButton(const QString& name, DocumentiRowIcons::Icon icon, const QColor& background,
                          int side) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(QIcon(DocumentiRowIcons::pixmap(icon, 24, Qt::white)));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(side, side);
    button->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none; }").arg(background.name()));
    return button;
}

// Falls back to default Permissions when there are no current Params, so that callers need no null
// check of their own.
Permissions rowRights() {
    const auto params = Params::current();
    return params ? params->rights : Permissions();
}

// Takes the flag as a member pointer so that the null check stays in one place; without current
// Params every flag counts as off.
bool paramOn(bool Params::*flag) {
    const auto params = Params::current();
    return params && (*params).*flag;
}
} // namespace

void DocumentiRowSchedaFragment::addDescrizione(QVBoxLayout* column) {
    column->addWidget(new DocumentiRowCells(
        {rowCell(QStringLiteral("Descrizione"), m_row->descrizione, [this] { editDescrizione(); })}));
}

void DocumentiRowSchedaFragment::addCodici(QVBoxLayout* column) {
    ItemInfoCell codice = rowCell(QStringLiteral("Codice"), m_row->articolo);
    codice.width = ArticoloQuantita::codiceWidth;
    codice.widensToValue = true;
    // The VAT code follows the right to edit prices; without it the function stays empty and the
    // cell is read only.
    std::function<void()> onIVA;
    if (m_canEditPrezzi)
        onIVA = [this] {
            editCodiceIVA();
        };
    column->addWidget(new DocumentiRowCells(
        {codice, rowCell(QStringLiteral("Cod. Produttore"), m_row->articoloCodStrutturato),
         rowCell(QStringLiteral("IVA"), m_row->codiceIVADescrizione, onIVA)}));
}

void DocumentiRowSchedaFragment::addConfezioni(QVBoxLayout* column) {
    // Both the general setting and the flag of the row are needed. Of the two cells only the
    // number of packs can be edited; the pieces per pack are just shown.
    if (!paramOn(&Params::gestioneConfezioni) || !m_row->flagConf)
        return;
    column->addWidget(new DocumentiRowCells(
        {rowCell(QStringLiteral("Confezioni"), m_row->formattedQuantitaConf(), [this] { editConfezioni(); }),
         rowCell(QStringLiteral("Pezzi per conf."), m_row->formattedPezziXConf())}));
}

void DocumentiRowSchedaFragment::addQuantitaPrezzo(QVBoxLayout* column) {
    auto* reso = new QWidget;
    auto* resoColumn = new QVBoxLayout(reso);
    resoColumn->setContentsMargins(4, 2, 4, 2);
    resoColumn->setSpacing(0);
    resoColumn->addWidget(text(QStringLiteral("RESO"), 10, Qt::black), 0, Qt::AlignHCenter);
    auto* resoSwitch = new QCheckBox;
    resoSwitch->setObjectName(QStringLiteral("resoSwitch"));
    resoSwitch->setChecked(m_row->flagReso);
    resoColumn->addWidget(resoSwitch, 0, Qt::AlignHCenter);
    // Connected after setChecked, because a row already marked as returned would otherwise fire
    // toggled while the cell is being built, and the handler would change the row and start
    // another drawing inside this one.
    connect(resoSwitch, &QCheckBox::toggled, this, [this](bool checked) {
        m_row->changeFlagReso(checked);
        redraw();
    });
    ItemInfoCell quantita =
        rowCell(QStringLiteral("Quantità"), m_row->formattedQuantitaUM(), [this] { editQuantita(); });
    quantita.trailing = reso;
    std::function<void()> onPrezzo;
    if (m_canEditPrezzi)
        onPrezzo = [this] {
            editPrezzo();
        };
    auto* line = new DocumentiRowCells(
        {quantita, rowCell(QStringLiteral("Prezzo"), m_row->formattedPrezzo(*m_doc), onPrezzo)});
    // Index 1 is the price cell, the second in the list above; the ribbon has to move with it if
    // cells are added before it.
    if (const auto ribbon = DocumentRowsListItem::ribbon(*m_row))
        line->addRibbon(1, *ribbon);
    column->addWidget(line);
}

void DocumentiRowSchedaFragment::addSconti(QVBoxLayout* column) {
    const bool canEditSconti = paramOn(&Params::canEditSconti);
    // Makes the tap action of one discount cell. The slot and the value are captured by copy,
    // since the action runs long after this method has returned; the value becomes the starting
    // number of the dialog.
    const auto onSconto = [this, canEditSconti](int slot, double current) -> std::function<void()> {
        if (!canEditSconti)
            return {};
        return [this, slot, current] {
            editSconto(slot, current);
        };
    };
    QList<ItemInfoCell> cells;
    // A first discount of exactly 100 marks a free item: one cell reading "Omaggio" takes the
    // place of the three discounts, and its tap edits slot 1 starting from 100. At 99.99 the three
    // cells are still shown.
    if (m_row->sconto1 != 100) {
        cells << rowCell(QStringLiteral("Sc.1"), m_row->formattedSconto1(), onSconto(1, m_row->sconto1))
              << rowCell(QStringLiteral("Sc.2"), m_row->formattedSconto2(), onSconto(2, m_row->sconto2))
              << rowCell(QStringLiteral("Sc.3"), m_row->formattedSconto3(), onSconto(3, m_row->sconto3));
    } else {
        ItemInfoCell omaggio =
            rowCell(QStringLiteral("Sconti"), QStringLiteral("Omaggio"), onSconto(1, m_row->sconto1));
        omaggio.flex = 3;
        cells << omaggio;
    }
    ItemInfoCell scontato = rowCell(QStringLiteral("Prezzo scontato"), m_row->formattedPrezzoSc(*m_doc));
    scontato.valueColor = prezzoScontatoColor();
    scontato.flex = 3;
    cells << scontato;
    column->addWidget(new DocumentiRowCells(cells));
}

// The order of the tests sets the priority: a price below cost wins over a missed minimum margin.
// The cost counts only for users with the uca right and once it is not 0, its value until the cost
// widget reports one. With a cost of 10 a discounted price of 9.50 is red; at 12 it is purple if
// checkMargineMin fails and black otherwise.
QColor DocumentiRowSchedaFragment::prezzoScontatoColor() const {
    if (rowRights().uca && m_ultimoCosto != 0 && m_row->prezzoScontato < m_ultimoCosto)
        return MaterialColors::red;
    if (!m_row->checkMargineMin())
        return purple;
    return Qt::black;
}

void DocumentiRowSchedaFragment::addUltimoPrezzoTotale(QVBoxLayout* column) {
    ItemInfoCell ultimo = rowCell(QStringLiteral("Ultimo Prezzo"), QString());
    ultimo.valueView = buildUltimoPrezzo();
    ItemInfoCell totale = rowCell(QStringLiteral("Totale"), m_row->formattedTotale());
    totale.bold = true;
    ItemInfoBase::Frame tall;
    tall.height = tallHeight;
    column->addWidget(new DocumentiRowCells({ultimo, totale}, tall));
}

// Draws one of three forms: a grey "Nessuno", the discounted price alone, or the discounted price
// with a small line in brackets that tells how it came about. m_upz is also empty while
// loadUltimoPrezzo is still running, so "Nessuno" shows until the search ends and redraws.
QWidget* DocumentiRowSchedaFragment::buildUltimoPrezzo() const {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("ultimoPrezzo"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(0);
    if (!m_upz) {
        layout->addWidget(text(QStringLiteral("Nessuno"), 18, MaterialColors::grey500));
        return box;
    }
    // The flag of the document picks the L or the N formatters for both lines, so that the full
    // and the discounted price stay comparable.
    const bool lordo = m_doc->flagLordo;
    const QString scontato = lordo ? m_upz->formattedPrezzoScL() : m_upz->formattedPrezzoScN();
    if (m_upz->sconto1 == 0 && m_upz->scontoPiede == 0) {
        layout->addWidget(text(scontato, 20, Qt::black));
        return box;
    }
    layout->addWidget(text(scontato, 18, Qt::black));
    QString dettaglio = (lordo ? m_upz->formattedPrezzoL() : m_upz->formattedPrezzoN()) + QLatin1Char(' ') +
                        m_upz->formattedSconti();
    // The dash is added only between two parts. With row discounts and a foot discount the line
    // reads "(price discounts - SP: foot)"; with the foot discount alone it reads "(price SP:
    // foot)".
    if (m_upz->haveScontoPiede()) {
        if (m_upz->haveSconti())
            dettaglio += QStringLiteral(" - ");
        dettaglio += QStringLiteral("SP: ") + m_upz->formattedScontoPiede();
    }
    layout->addWidget(text(QLatin1Char('(') + dettaglio + QLatin1Char(')'), 10, Qt::black));
    return box;
}

// Adds the price per second unit of measure. The check on the factor has to come first, as the
// factor is dereferenced and used as a divisor below.
void DocumentiRowSchedaFragment::addConversione(QVBoxLayout* column) {
    if (!m_row->haveFattoreConv())
        return;
    const double fattore = *m_row->fattoreConv;
    // Upper case makes "kg" and "Kg" match the test for kilograms as well.
    const QString um2 = m_row->articoloUnitaMisura2.toUpper();
    const bool kg = um2 == QLatin1String("KG");
    // Kilograms are tested first, whatever the factor. For other units a factor of 6 gives
    // "Confezione da", while 1 or 0.5 gives the first unit followed by "per confezione".
    QString titoloUM = kg ? QStringLiteral("Peso indicativo")
                       : fattore > 1
                           ? QStringLiteral("Confezione da")
                           : m_row->articoloUnitaMisura1.toUpper() + QStringLiteral(" per confezione");
    // Works on prezzo, not on prezzoScontato. A price of 12 with a factor of 6 gives 2 per second
    // unit, which is then rounded and formatted with the L or the U decimals as the document's
    // flag says.
    const double prezzo = m_row->prezzo / fattore;
    const QString prezzoUM = m_doc->flagLordo
                                 ? DecimalsManager::fmtDL(DecimalsManager::roundDL(prezzo), true)
                                 : DecimalsManager::fmtDU(DecimalsManager::roundDU(prezzo), true);
    ItemInfoCell perUM =
        rowCell(kg ? QStringLiteral("Prezzo al KG") : QStringLiteral("Prezzo a ") + um2, prezzoUM);
    perUM.bold = true;
    column->addWidget(ItemInfoHeader::accent(QStringLiteral("Informazioni Articolo")));
    column->addWidget(new DocumentiRowCells({rowCell(titoloUM, m_row->formattedUMInfo()), perUM}));
}

void DocumentiRowSchedaFragment::addUCA(QVBoxLayout* column) {
    const Permissions granted = rowRights();
    // The minimum price needs both a reference price on the row and its own right, which is
    // separate from the uca right; either of the two is enough to show the widget.
    const bool showMin = m_row->prezzoRif != 0 && granted.articoli_showadditionalinfos;
    if (!granted.uca && !showMin) {
        // redraw has left the widget without a parent, and a visible widget without a parent would
        // be a window of its own.
        if (m_uca)
            m_uca->hide();
        return;
    }
    const double prezzoMin = showMin ? m_row->prezzoRif : 0;
    // Created and connected only the first time. Connecting at each drawing would pile up
    // handlers, and each cost reported would then cause several redraws.
    if (!m_uca) {
        m_uca = new ArticoliDetailUCA({.codice = m_row->articolo,
                                       .lordo = m_doc->flagLordo,
                                       .prezzo = m_row->prezzoScontato,
                                       .prezzoMin = prezzoMin});
        connect(m_uca, &ArticoliDetailUCA::ultimoCostoChanged, this, [this](double value) {
            // The cost is stored before the drawing because prezzoScontatoColor reads it. A new
            // drawing is needed since the discount cells are added before this widget and were
            // coloured with the old cost.
            m_ultimoCosto = value;
            redraw();
        });
    }
    // A widget kept from an earlier drawing still holds the old prices, so they are passed again
    // each time.
    m_uca->setPrezzi(m_row->prezzoScontato, prezzoMin);
    column->addWidget(m_uca);
    // Changing the parent of a widget hides it, so after the detach in redraw it has to be shown
    // explicitly.
    m_uca->show();
}

// Draws nothing, one serial cell with its two buttons, or a batch cell beside its expiry date.
// Both the document and the row must allow batches.
void DocumentiRowSchedaFragment::addLotti(QVBoxLayout* column) {
    if (!m_doc->canLotti() || !m_row->haveLotto())
        return;
    if (m_row->haveLottoSeriale()) {
        const int side = ItemInfoBase::defaultHeight;
        auto* buttons = new QWidget;
        auto* row = new QHBoxLayout(buttons);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        QToolButton* edit = squareButton(QStringLiteral("serialeEdit"), DocumentiRowIcons::Icon::Pencil,
                                         lottoEditButton, side);
        QToolButton* clear = squareButton(QStringLiteral("serialeClear"), DocumentiRowIcons::Icon::Delete,
                                          lottoClearButton, side);
        // The dialog for a serial opens empty instead of with the current one. editLotto ignores
        // an empty answer for serials, so removing one is left to the other button.
        connect(edit, &QToolButton::clicked, this,
                [this] { editLotto(QStringLiteral("Seriale"), QString()); });
        connect(clear, &QToolButton::clicked, this, [this] {
            // The task is not awaited: the coroutine starts at once and goes on by itself, and
            // apply shows any error and redraws.
            apply([](DocR& row, const DocT& doc) { return row.changeLotto(doc, std::nullopt); });
        });
        row->addWidget(edit);
        row->addWidget(clear);
        ItemInfoCell seriale =
            rowCell(QStringLiteral("Seriale / Matricola"), m_row->lotto, [this] { chooseLotto(); });
        seriale.trailing = buttons;
        column->addWidget(new DocumentiRowCells({seriale}));
        return;
    }
    ItemInfoCell lotto = rowCell(QStringLiteral("Lotto"), m_row->lotto, [this] { chooseLotto(); });
    // A tap picks from the list of batches, while a long press lets the user type one, starting
    // from the current code.
    lotto.onLongPress = [this] {
        editLotto(QStringLiteral("Lotto"), m_row->lotto);
    };
    std::function<void()> onScadenza;
    // For this type the expiry date opens the same choice as the batch; for other types it is only
    // shown.
    if (m_row->articoloLottoTipo == QLatin1String("D"))
        onScadenza = [this] {
            chooseLotto();
        };
    column->addWidget(
        new DocumentiRowCells({lotto, rowCell(QStringLiteral("Scadenza"),
                                              DecimalsManager::fmtDate(m_row->lottoScadenza), onScadenza)}));
}

void DocumentiRowSchedaFragment::addListini(QVBoxLayout* column) {
    column->addWidget(ItemInfoHeader::accent(QStringLiteral("Listini")));
    // Relies on the fetchListini call that redraw makes before it adds the cells.
    column->addWidget(m_listini.buildListiniExpandable());
}

void DocumentiRowSchedaFragment::addSaldi(QVBoxLayout* column) {
    // The number of stock widgets is up to buildForDoc; with an empty list the section leaves no
    // trace, as it has no header of its own here.
    for (QWidget* widget : ArticoliSaldiWidget::buildForDoc(*m_row))
        column->addWidget(widget);
}

void DocumentiRowSchedaFragment::addNote(QVBoxLayout* column) {
    // Header and cell are added even when the note is empty, so that there is a place to tap to
    // write one.
    column->addWidget(ItemInfoHeader::accent(QStringLiteral("Note")));
    auto* note = new ItemInfoNote(
        m_row->note, [this] { editNote(); }, QStringLiteral("AGGIUNGI NOTA"));
    note->setObjectName(QStringLiteral("noteCell"));
    column->addWidget(note);
}
