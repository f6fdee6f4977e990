/*
 * Fills the article's column with its cells, from the description down to size and colour.
 * buildCells() reads the article and the editing state from m_details, adds the cells in screen
 * order and ends by calling addAltreInformazioni() for the lookups. Stock appears only outside
 * editing, and the button that adds a barcode only during it. The cells' edit taps are wrapped by
 * whileEditing(), and the coded fields share one path: selectCode() receives a picker and the
 * Articoli change that goes with it.
 */
#include "screens/articoli/ArticoliSchedaFragment.h"

#include "data/Params.h"
#include "models/Categorie.h"
#include "models/ClientiFornitori.h"
#include "models/CodiciIVA.h"
#include "models/DocumentoDialogs.h"
#include "models/Marche.h"
#include "models/Stagioni.h"
#include "screens/articoli/ArticoliDetails.h"
#include "screens/articoli/ArticoliSaldiWidget.h"
#include "shell/ItemInfo.h"
#include "shell/ItemInfoBase.h"
#include "shell/ItemInfoHeader.h"
#include "shell/ItemTwoInfo.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Starting width of the "Codice" cell; cell() also sets widensToValue for it, because the width is
// above zero.
constexpr int codiceWidth = 70;

// Code, producer's code and VAT code side by side, the code in a narrow cell.
class CodiciRow : public ItemInfoBase {
public:
    explicit CodiciRow(const QList<ItemInfoCell>& cells) : ItemInfoBase(Frame{}) { setCells(cells); }
};

// A positive width also turns on widensToValue; the default of 0 leaves it off. An empty onTap, as
// passed for "Codice", gives the cell no action.
ItemInfoCell cell(const QString& title, const QString& value, std::function<void()> onTap, int width = 0) {
    ItemInfoCell cell;
    cell.title = title;
    cell.value = value;
    cell.onTap = std::move(onTap);
    cell.width = width;
    cell.widensToValue = width > 0;
    return cell;
}

// Wraps the customer and supplier dialog so that it fits the same Picker type as pickCode: it
// yields only the code of the record picked. Closing the dialog without a choice gives nullopt,
// which is distinct from a record whose code is empty.
QCoro::Task<std::optional<QString>> pickFornitore(ViewContext& context) {
    auto picking = DocumentoDialogs::showSelectClienteFornitore(context, QStringLiteral("F"));
    const std::optional<ClientiFornitori> picked = co_await std::move(picking);
    if (!picked)
        co_return std::nullopt;
    co_return picked->codice();
}

// Replaces a null string with an empty one that is not null; other text passes unchanged. Qt tells
// the two apart through isNull(), so a field that was never filled reaches the cells as present
// but blank.
QString orEmpty(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}
} // namespace

void ArticoliSchedaFragment::buildCells(QVBoxLayout* column) {
    // Requested before the sections are built, ahead of buildListiniExpandable() further down.
    m_listini.fetchListini();
    const Articoli& articolo = *m_details.articolo();
    // Read once, so the stock block and the barcode button below, which exclude each other, are
    // decided on the same state.
    const bool editing = m_details.editing();
    column->addWidget(new ItemInfo({.title = QStringLiteral("Descrizione"),
                                    .value = articolo.descrizioneEx(),
                                    .onTap = whileEditing([this] { _editDescrizione(); })}));
    auto* codici = new CodiciRow(
        {cell(QStringLiteral("Codice"), orEmpty(articolo.codice), {}, codiceWidth),
         cell(QStringLiteral("Cod. Produttore"), orEmpty(articolo.codStrutturato),
              whileEditing([this] { _editCodStrutturato(); })),
         cell(QStringLiteral("IVA"), orEmpty(articolo.codiceIVADescrizione), whileEditing([this] {
                  // The picker supplies a code and the lambda applies it to the article; its
                  // result is returned, so selectCode() sees what changeCodiceIVA() answered.
                  selectCode(&pickCode<CodiciIVA>,
                             [](Articoli& a, QString code) { return a.changeCodiceIVA(std::move(code)); });
              }))});
    codici->setObjectName(QStringLiteral("codiciRow"));
    column->addWidget(codici);
    // The stock widgets are left out during editing, and with them the two actions that start from
    // their cells.
    if (!editing) {
        ArticoliSaldiWidget::Options options;
        options.showPreOrdine = true;
        // Without the permission the handler keeps its default from Options; the same holds for
        // the pre-order below.
        if (Params::canRettificaSaldi())
            options.onTapEsistenza = [this] {
                rettificaSaldi();
            };
        if (Params::canPreOrdini())
            options.onTapPreOrdine = [this] {
                preOrdine();
            };
        for (QWidget* saldi : ArticoliSaldiWidget::build(articolo, options))
            column->addWidget(saldi);
    }
    column->addWidget(ItemInfoHeader::normal(QStringLiteral("Listini")));
    column->addWidget(m_listini.buildListiniExpandable());
    column->addWidget(ItemInfoHeader::normal(QStringLiteral("Codici alternativi")));
    column->addWidget(new ItemInfo(
        {.title = QStringLiteral("Barcode"), .value = orEmpty(articolo.barcodeDef), .onTap = {}}));
    if (editing) {
        auto* add = new QPushButton(QStringLiteral("AGGIUNGI BARCODE"));
        add->setObjectName(QStringLiteral("aggiungiBarcode"));
        add->setFixedHeight(addBarcodeHeight);
        add->setStyleSheet(QStringLiteral(
            "QPushButton { background: #E0E0E0; color: black; border: none; border-radius: 0; }"));
        // Passing this as context ends the connection with the fragment, so the lambda never runs
        // on a destroyed one.
        connect(add, &QPushButton::clicked, this, [this] { addBarcode(); });
        column->addWidget(add);
    }
    addAltreInformazioni(column, articolo);
}

void ArticoliSchedaFragment::addAltreInformazioni(QVBoxLayout* column, const Articoli& articolo) {
    column->addWidget(ItemInfoHeader::normal(QStringLiteral("Altre informazioni")));
    const auto params = Params::current();
    // Params may be absent, so the pointer is tested before its field. The row needs both the
    // general setting and the article's own flag.
    if (params && params->gestioneConfezioni && articolo.flagConf)
        column->addWidget(new ItemInfo({.title = QStringLiteral("Pezzi per conf."),
                                        .value = articolo.formattedConfezione(),
                                        .onTap = {}}));
    const bool taglieColori = m_details.showTaglieColori();
    // One row of the table below: what the cell displays, how a new code is chosen and how it is
    // written to the article. Keeping pick and change together stops a picker from being paired
    // with another field's setter.
    struct Lookup {
        QString title;
        QString value;
        Picker pick;
        Change change;
        bool shown;
    };
    // The order here is the order on screen. Only "Stagione" depends on taglieColori; without it
    // the loop adds three cells, Categoria, Marca and Fornitore.
    const QList<Lookup> lookups{
        {QStringLiteral("Categoria"), articolo.categoriaDescrizione, &pickCode<Categorie>,
         [](Articoli& a, QString code) { return a.changeCategoria(std::move(code)); }, true},
        {QStringLiteral("Stagione"), articolo.stagione, &pickCode<Stagioni>,
         [](Articoli& a, QString code) { return a.changeStagione(std::move(code)); }, taglieColori},
        {QStringLiteral("Marca"), articolo.marcaDescrizione, &pickCode<Marche>,
         [](Articoli& a, QString code) { return a.changeMarca(std::move(code)); }, true},
        {QStringLiteral("Fornitore"), articolo.fornitoreDescrizione, &pickFornitore,
         [](Articoli& a, QString code) { return a.changeFornitore(std::move(code)); }, true},
    };
    for (const Lookup& lookup : lookups) {
        if (!lookup.shown)
            continue;
        // The lambda copies the lookup: the list is local to this method, so a reference would
        // dangle by the time the cell is tapped.
        column->addWidget(new ItemInfo(
            {.title = lookup.title,
             .value = orEmpty(lookup.value),
             .onTap = whileEditing([this, lookup] { selectCode(lookup.pick, lookup.change); })}));
    }
    // Size and colour share one widget but have separate tap handlers, one for each half.
    if (taglieColori)
        column->addWidget(new ItemTwoInfo({.title1 = QStringLiteral("Taglia"),
                                           .value1 = orEmpty(articolo.taglia),
                                           .title2 = QStringLiteral("Colore"),
                                           .value2 = orEmpty(articolo.colore),
                                           .onTap1 = whileEditing([this] { _editTaglie(); }),
                                           .onLongPress1 = {},
                                           .onTap2 = whileEditing([this] { _editColori(); })}));
}
