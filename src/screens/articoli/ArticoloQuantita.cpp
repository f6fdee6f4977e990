/*
 * Builds the body of a quantity editor in two stacked parts: a scrolling block with the typed
 * value, the article and the caller's extra widgets, and the number pad beneath it. The text lives
 * in a TextNotifier shared with the pad, and its changed signal drives showValue(), which
 * refreshes the label and cuts a text that is too long. The article part is a single widget of the
 * column, made either from a known article or as a not-found notice. The notice's button starts
 * creaArticolo(), which swaps that widget once the detail page hands back a stored article.
 */
#include "screens/articoli/ArticoloQuantita.h"

#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "core/TextNotifier.h"
#include "data/Params.h"
#include "screens/articoli/ArticoliSaldiWidget.h"
#include "shell/DetailPage.h"
#include "shell/DetailResult.h"
#include "shell/ItemInfo.h"
#include "shell/ItemInfoButton.h"
#include "shell/ItemInfoHeader.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppIcons.h"
#include "widgets/NumericPad.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Only a cell given a width asks to widen to its value: the code cell, at 70, sets the flag, and
// the two cells left at 0 do not.
ItemInfoCell infoCell(const QString& title, const QString& value, int width = 0) {
    ItemInfoCell infoCell;
    infoCell.title = title;
    infoCell.value = value;
    infoCell.width = width;
    infoCell.widensToValue = width > 0;
    return infoCell;
}

ItemInfo* info(const QString& title, const QString& value) {
    ItemInfo::Fields fields;
    fields.title = title;
    fields.value = value;
    return new ItemInfo(fields);
}

// Code, producer's code and VAT code side by side, the code in a narrow cell.
class QuantitaCodiciRow : public ItemInfoBase {
public:
    explicit QuantitaCodiciRow(const Articoli& articolo) : ItemInfoBase(Frame{}) {
        setCells({infoCell(QStringLiteral("Codice"), articolo.codice, ArticoloQuantita::codiceWidth),
                  infoCell(QStringLiteral("Cod. Produttore"), articolo.codStrutturato),
                  infoCell(QStringLiteral("IVA"), articolo.codiceIVADescrizione)});
    }
};
} // namespace

ArticoloQuantita::ArticoloQuantita(Fields fields, QWidget* parent)
    : QWidget(parent), m_value(fields.value), m_articolo(std::move(fields.articolo)),
      m_barcode(std::move(fields.barcode)), m_hint(std::move(fields.hint)),
      m_onArticoloChanged(std::move(fields.onArticoloChanged)), m_maxLength(fields.maxLength),
      m_valueLabel(new QLabel), m_pad(new NumericPad(fields.value, std::move(fields.onConfirm))) {
    setObjectName(QStringLiteral("articoloQuantita"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("articoloQuantitaContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    column->addWidget(ItemInfoHeader::accent(QStringLiteral("Quantità")));
    m_valueLabel->setObjectName(QStringLiteral("quantitaValue"));
    m_valueLabel->setAlignment(Qt::AlignCenter);
    ItemInfo::Fields value;
    // The label is handed over as the cell's view and kept in m_valueLabel, so showValue() can
    // rewrite it without rebuilding the cell.
    value.valueView = m_valueLabel;
    column->addWidget(new ItemInfo(value));
    // The builders read m_articolo and m_barcode, which must be set by now. The result is
    // remembered because creaArticolo() later replaces exactly this widget.
    m_articoloPart = m_articolo ? buildArticolo() : buildNotFound();
    column->addWidget(m_articoloPart);
    // Adding the extras to the layout makes `content` their parent, so they are destroyed along
    // with it.
    for (QWidget* extra : std::as_const(fields.extras))
        column->addWidget(extra);
    column->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The pad stays whole under the scrolling block, however short the window: the block takes what is
    // left.
    scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    outer->addWidget(scroll, 1);
    outer->addWidget(m_pad);

    if (m_value)
        connect(m_value, &TextNotifier::changed, this, [this] { showValue(); });
    // The first display is explicit, because the signal reports later changes only; a text that is
    // empty at the start puts the hint up here.
    showValue();
}

void ArticoloQuantita::showValue() {
    // A null QPointer means that no notifier was given or that it has since been destroyed.
    if (!m_value)
        return;
    const QString value = m_value->value();
    // A seventh character has no lasting effect.
    if (value.size() > m_maxLength) {
        // Returning here relies on setValue() emitting changed, which calls this method again with
        // the cut text: at a limit of 6, "1234567" becomes "123456", and that second call sets the
        // label.
        m_value->setValue(value.left(m_maxLength));
        return;
    }
    const bool empty = value.isEmpty();
    m_valueLabel->setText(empty ? m_hint : value);
    m_valueLabel->setStyleSheet(QStringLiteral("font-size: %1px; color: %2;")
                                    .arg(valuePixelSize)
                                    .arg(empty ? QStringLiteral("grey") : QStringLiteral("black")));
}

// Dereferences m_articolo unchecked, so it must hold an article: the constructor tests it first
// and creaArticolo() assigns it first.
QWidget* ArticoloQuantita::buildArticolo() const {
    auto* part = new QWidget;
    part->setObjectName(QStringLiteral("articoloPart"));
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(info(QStringLiteral("Descrizione"), m_articolo->descrizione));
    column->addWidget(new QuantitaCodiciRow(*m_articolo));
    // The test reads the supplier field, where blanks alone count as none, while the row shows the
    // separate description.
    if (!m_articolo->fornitore.trimmed().isEmpty())
        column->addWidget(info(QStringLiteral("Fornitore"), m_articolo->fornitoreDescrizione));
    ArticoliSaldiWidget::Options saldi;
    saldi.accentColor = true;
    for (QWidget* figures : ArticoliSaldiWidget::build(*m_articolo, saldi))
        column->addWidget(figures);
    return part;
}

QWidget* ArticoloQuantita::buildNotFound() {
    auto* part = new QWidget;
    part->setObjectName(QStringLiteral("articoloNonTrovato"));
    auto* column = new QVBoxLayout(part);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Without a barcode there is nothing to create an article from, so only the red band is shown.
    if (!m_barcode.isEmpty()) {
        ItemInfoButton::Fields fields;
        fields.title = QStringLiteral("Barcode");
        fields.value = m_barcode;
        fields.buttonColor = Qt::gray;
        fields.icon = AppIcons::icon(AppIcons::Icon::Add, 24, Qt::white);
        fields.onButtonTap = [this] {
            creaArticolo();
        };
        fields.hideButton = !Params::canArticoliEdit();
        auto* barcode = new ItemInfoButton(fields);
        barcode->setObjectName(QStringLiteral("barcodeCell"));
        column->addWidget(barcode);
    }
    auto* band = new QLabel(QStringLiteral("Articolo non trovato"));
    band->setObjectName(QStringLiteral("articoloNonTrovatoBand"));
    band->setAlignment(Qt::AlignCenter);
    band->setFixedHeight(notFoundHeight);
    band->setStyleSheet(QStringLiteral("background: #F44336; color: white; font-size: 14px;"));
    column->addWidget(band);
    return part;
}

QCoro::Task<> ArticoloQuantita::creaArticolo() {
    if (!Params::canArticoliEdit())
        co_return;
    // The page may be closed during either wait below, so `self` is tested after each one before
    // any member is used.
    QPointer<ArticoloQuantita> self(this);
    auto making = madeOrToast(this, Articoli::createNew(m_barcode));
    std::optional<Articoli> created = co_await std::move(making);
    if (!self || !created)
        co_return;
    auto pushing = DetailPage::push(this, articoloDetailKind, std::move(*created), true);
    const std::any result = co_await std::move(pushing);
    // The article comes wrapped twice, in a DetailResult inside the std::any. The pointer form of
    // any_cast gives null instead of throwing, so a result of any other type just leaves the
    // notice in place.
    const auto* closed = std::any_cast<DetailResult>(&result);
    const auto* stored = closed ? std::any_cast<Articoli>(&closed->model) : nullptr;
    if (!self || !stored)
        co_return;
    m_articolo = *stored;
    m_barcode = m_articolo->barcodeDef;
    QWidget* shown = buildArticolo();
    // replaceWidget() hands back the layout item of the old widget, which the caller must delete;
    // the old widget itself is not destroyed by this.
    delete m_articoloPart->parentWidget()->layout()->replaceWidget(m_articoloPart, shown);
    // The old part holds the button whose tap started this coroutine, so it is destroyed later
    // from the event loop and not on the spot.
    m_articoloPart->deleteLater();
    m_articoloPart = shown;
    // Fired once the members and the layout already hold the new article, so a listener finds this
    // widget up to date.
    eventbus().fire(ChangedArticoloEvent(m_articolo->codice, std::nullopt, false));
    if (m_onArticoloChanged)
        m_onArticoloChanged(*m_articolo);
}
