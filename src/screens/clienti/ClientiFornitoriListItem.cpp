/*
 * Lays out a two-line row in the constructor and fills it in redraw(), which reads the values from
 * the party held in m_party. The constructor and showRecord() both end in redraw(), the latter
 * after replacing m_party with a fresh copy. The balance and the credit also depend on the current
 * Params, which are looked up at each redraw, so a changed parameter reaches the row only with the
 * next one. A tap hands the party held at that moment to the callback.
 */
#include "screens/clienti/ClientiFornitoriListItem.h"

#include "data/Params.h"
#include "screens/clienti/ClientiFornitoriIcons.h"
#include "widgets/AppIcons.h"
#include "widgets/ListTextLabel.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QColor grey = QColor::fromRgba(0xFF9E9E9E);
const QColor darkGrey = QColor::fromRgba(0xFF616161);
const QColor red = QColor::fromRgba(0xFFF44336);
const QColor pellavo = QColor::fromRgba(0xFF53C8A9);

using ListTextLabel::setColor;
using ListTextLabel::textLabel;

// The label is created without a parent; adding it to m_icons, which already sits in the first
// line's layout, gives it its owner. The fixed 16 by 16 matches the size redraw() asks of the
// pixmaps.
QLabel* stateIcon(const QString& name, const QPixmap& pixmap) {
    auto* icon = new QLabel;
    icon->setObjectName(name);
    icon->setPixmap(pixmap);
    icon->setFixedSize(16, 16);
    return icon;
}
} // namespace

// The party must not be null, because redraw() dereferences it before the constructor returns.
ClientiFornitoriListItem::ClientiFornitoriListItem(std::shared_ptr<ClientiFornitori> party, Open onOpen,
                                                   QWidget* parent)
    : InkWell(parent), m_party(std::move(party)), m_icons(new QHBoxLayout),
      m_ragSociale(new ShrinkToFitLabel(QString(), 16, 12)), m_saldo(textLabel(QStringLiteral("saldo"), 18)),
      m_codice(textLabel(QStringLiteral("codice"), 11)),
      m_codStrutturato(textLabel(QStringLiteral("codStrutturato"), 11)),
      m_comune(textLabel(QStringLiteral("comune"), 11)), m_pivaCF(textLabel(QStringLiteral("pivaCF"), 11)),
      m_fido(textLabel(QStringLiteral("fido"), 10, QFont::DemiBold)) {
    setObjectName(QStringLiteral("clientiFornitoriRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 0, 8, 0);
    column->setSpacing(0);

    // With no margins above or below and no spacing, the two fixed lines of 35 and 30 add up to a
    // row 65 high.
    auto* first = new QWidget;
    first->setFixedHeight(35);
    auto* firstRow = new QHBoxLayout(first);
    firstRow->setContentsMargins(0, 0, 0, 0);
    firstRow->setSpacing(0);
    m_icons->setContentsMargins(0, 0, 0, 0);
    m_icons->setSpacing(4);
    firstRow->addLayout(m_icons);
    m_ragSociale->setObjectName(QStringLiteral("ragSociale"));
    QFont name = m_ragSociale->font();
    name.setWeight(QFont::Medium);
    m_ragSociale->setFont(name);
    // The stretch gives the name the width that the icons and the balance leave free.
    firstRow->addWidget(m_ragSociale, 1);
    m_saldo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    firstRow->addWidget(m_saldo);
    column->addWidget(first);

    auto* second = new QWidget;
    second->setFixedHeight(30);
    auto* secondRow = new QHBoxLayout(second);
    secondRow->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    auto* codes = new QHBoxLayout;
    codes->setContentsMargins(0, 0, 0, 0);
    codes->setSpacing(10);
    for (QLabel* label : {m_codice, m_codStrutturato, m_comune, m_pivaCF})
        setColor(label, grey);
    codes->addWidget(m_codice);
    codes->addWidget(m_codStrutturato);
    // The town is cut at the row's edge.
    m_comune->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    codes->addWidget(m_comune, 1);
    left->addLayout(codes);
    // Ignored keeps a long text from widening the row, as for the town above.
    m_pivaCF->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    left->addWidget(m_pivaCF);
    secondRow->addLayout(left, 1);
    m_fido->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    secondRow->addWidget(m_fido);
    column->addWidget(second);

    // m_party is read at the tap and not captured, so after showRecord() the callback gets the new
    // copy and not the object passed to the constructor. An empty callback makes the tap do
    // nothing.
    connect(this, &InkWell::tapped, this, [this, onOpen = std::move(onOpen)] {
        if (onOpen)
            onOpen(m_party);
    });
    redraw();
}

// "X" shows both kinds, "C" just the customers and "F" just the others, so "F" with flagCF "C"
// gives false. Any other value, or no current parameters, hides the balance.
bool ClientiFornitoriListItem::showSaldoContabile(const QString& flagCF) {
    const auto params = Params::current();
    if (!params)
        return false;
    const QString& show = params->showSaldiCF;
    const bool cliente = flagCF == QLatin1String("C");
    return show == QLatin1String("X") || (show == QLatin1String("C") && cliente) ||
           (show == QLatin1String("F") && !cliente);
}

QColor ClientiFornitoriListItem::saldoColor(double saldo) {
    if (saldo > 0)
        return saldoPositivo;
    return saldo < 0 ? saldoNegativo : saldoZero;
}

// The comparisons with 0 and 0.01 are exact and must come before the sign test, which would take
// 0.01 for an ordinary positive value: 0.02 gives saldoZero, -5 gives saldoNegativo.
QColor ClientiFornitoriListItem::fidoColor(double fidoShow) {
    if (fidoShow == 0)
        return QColor::fromRgba(0xFF757575);
    if (fidoShow == 0.01)
        return QColor::fromRgba(0xFF795548);
    return fidoShow > 0 ? saldoZero : saldoNegativo;
}

// The row keeps its own copy, so later changes to the caller's object show only after another
// call.
void ClientiFornitoriListItem::showRecord(const ClientiFornitori& party) {
    m_party = std::make_shared<ClientiFornitori>(party);
    redraw();
}

void ClientiFornitoriListItem::redraw() {
    // Empties the layout first, or each redraw would add the icons again. The spacing item has no
    // widget; deleting the null pointer does nothing.
    while (QLayoutItem* item = m_icons->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const ClientiFornitori& party = *m_party;
    if (!party.enabled)
        m_icons->addWidget(stateIcon(
            QStringLiteral("disabledIcon"),
            ClientiFornitoriIcons::pixmap(ClientiFornitoriIcons::Icon::VisibilityOff, 16, darkGrey)));
    if (party.locked)
        m_icons->addWidget(
            stateIcon(QStringLiteral("lockedIcon"), AppIcons::pixmap(AppIcons::Icon::Lock, 16, red)));
    if (party.isClientePellavo())
        m_icons->addWidget(
            stateIcon(QStringLiteral("pellavoIcon"),
                      ClientiFornitoriIcons::pixmap(ClientiFornitoriIcons::Icon::Badge, 16, pellavo)));
    // The gap is added only after an icon, so a name without icons starts at the row's margin.
    if (m_icons->count() > 0)
        m_icons->addSpacing(4);

    m_ragSociale->setText(party.ragSociale);
    const bool showSaldo = showSaldoContabile(party.flagCF());
    // A hidden label takes no room in the layout, which leaves its width to the name.
    m_saldo->setVisible(showSaldo);
    m_saldo->setText(showSaldo ? party.formattedSaldoPrevisionaleShow() : QString());
    setColor(m_saldo, saldoColor(party.saldoPrevShow()));

    m_codice->setText(party.codice());
    m_codStrutturato->setText(party.codStrutturato);
    m_comune->setText(party.formattedComune());
    m_pivaCF->setText(party.descrizionePIVAeCF());
    const auto params = Params::current();
    // Without current parameters the credit is hidden, like the balance.
    const bool useFido = params && params->useFido();
    m_fido->setVisible(useFido);
    m_fido->setText(useFido ? party.formattedFido() : QString());
    setColor(m_fido, fidoColor(party.fidoShow()));
}
