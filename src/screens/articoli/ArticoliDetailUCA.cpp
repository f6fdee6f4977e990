/*
 * Compares a row's price with the last purchase cost and the minimum price, in a stack whose page
 * 0 is the show button and page 1 the details. The last cost is looked up once, after
 * construction, and is then announced through a signal. Each change of the cost or of the prices
 * rebuilds page 1 from the current fields and keeps the collapsed or expanded state.
 */
#include "screens/articoli/ArticoliDetailUCA.h"

#include "core/DecimalsManager.h"
#include "core/NumUtils.h"
#include "shell/ItemFourInfo.h"
#include "shell/ItemInfoHeader.h"
#include "widgets/InkWell.h"
#include "widgets/MaterialColors.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int boxHeight = 50;

QVBoxLayout* column(QWidget* widget) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

QString percentuale(double value) {
    return DecimalsManager::fmtPercentuale(value);
}

// A four-value row: the reference, the price's difference from it (red below), markup and margin.
QWidget* fourInfo(const QString& title, const QString& reference, double prezzo, double costo) {
    // The second argument is the reference, be it a cost or a minimum price. A price of 8 against
    // 10 gives -2, shown in red; a difference of exactly 0 stays black.
    const double differenza = prezzo - costo;
    return new ItemFourInfo({.title1 = title,
                             .value1 = reference,
                             .title2 = QStringLiteral("Differenza"),
                             .value2 = DecimalsManager::fmtDL(differenza, true),
                             .title3 = QStringLiteral("Ricarico"),
                             .value3 = percentuale(NumUtils::ricaricoDaValori(prezzo, costo)),
                             .title4 = QStringLiteral("Margine"),
                             .value4 = percentuale(NumUtils::margineDaValori(prezzo, costo)),
                             .flex1 = 3,
                             .flex2 = 3,
                             .flex3 = 2,
                             .flex4 = 2,
                             .valueColor2 = differenza < 0 ? MaterialColors::red : QColor(Qt::black)});
}
} // namespace

ArticoliDetailUCA::ArticoliDetailUCA(Fields fields, QWidget* parent)
    : QWidget(parent), m_fields(std::move(fields)), m_stack(new QStackedWidget) {
    setObjectName(QStringLiteral("articoliDetailUCA"));
    QVBoxLayout* layout = column(this);
    layout->addWidget(ItemInfoHeader::accent(QStringLiteral("Informazioni Aggiuntive")));
    layout->addWidget(m_stack);

    auto* mostra = new QPushButton(QStringLiteral("MOSTRA INFO AGGIUNTIVE"));
    mostra->setObjectName(QStringLiteral("mostraInfoAggiuntive"));
    mostra->setFixedHeight(boxHeight);
    mostra->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: black; border: none; "
                                         "border-radius: 0; }")
                              .arg(MaterialColors::grey200.name()));
    connect(mostra, &QPushButton::clicked, this, [this] { setExpanded(true); });
    // The button must enter the stack before rebuild() runs, because the page numbers 0 and 1 rest
    // on this order.
    m_stack->addWidget(mostra);
    rebuild();
    // Asked on the next pass, so that the owner has connected to the announcement by then.
    QTimer::singleShot(0, this, [this] { findUCA(); });
}

// The signal is emitted even when the lookup fails or finds nothing, with the value 0. The panel
// may be destroyed during the wait, so no member is touched before the guard is checked.
QCoro::Task<> ArticoliDetailUCA::findUCA() {
    QPointer<ArticoliDetailUCA> self(this);
    std::optional<ListiniPrezzi> found;
    try {
        auto finding = ListiniPrezzi::findUCA(m_fields.codice);
        found = co_await std::move(finding);
    } catch (const std::exception&) {
        // Without a readable last cost the panel shows what it has and announces none.
    }
    if (!self)
        co_return;
    m_uca = std::move(found);
    rebuild();
    // Without a cost the value is 0; otherwise the document's gross flag picks the gross or the
    // net figure.
    const double costo = !m_uca ? 0 : m_fields.lordo ? m_uca->prezzoLordoScEx() : m_uca->prezzoNettoScEx();
    emit ultimoCostoChanged(costo);
}

void ArticoliDetailUCA::setExpanded(bool expanded) {
    m_expanded = expanded;
    m_stack->setCurrentIndex(expanded ? 1 : 0);
}

// Equal values return early, so repeated notices of the same prices do not rebuild the panel. No
// signal is emitted from here, as the cost itself has not changed.
void ArticoliDetailUCA::setPrezzi(double prezzo, double prezzoMin) {
    if (prezzo == m_fields.prezzo && prezzoMin == m_fields.prezzoMin)
        return;
    m_fields.prezzo = prezzo;
    m_fields.prezzoMin = prezzoMin;
    rebuild();
}

// On the first call there is no page 1 yet. Taking a page out of the stack does not delete it,
// hence the explicit delete, and removing the visible page makes the stack show another, so the
// expanded state is applied again at the end.
void ArticoliDetailUCA::rebuild() {
    if (QWidget* old = m_stack->widget(1)) {
        m_stack->removeWidget(old);
        delete old;
    }
    m_stack->addWidget(buildExpanded());
    setExpanded(m_expanded);
}

QWidget* ArticoliDetailUCA::buildExpanded() {
    auto* expanded = new InkWell;
    expanded->setObjectName(QStringLiteral("infoAggiuntive"));
    connect(expanded, &InkWell::tapped, this, [this] { setExpanded(false); });
    QVBoxLayout* layout = column(expanded);
    const double prezzo = m_fields.prezzo;
    // A price of 0 hides the last cost row but not the minimum price row: with price 0 and minimum
    // 5 only the latter appears, with a difference of -5. With both at 0 the message below is
    // shown, even if a last cost was found.
    const bool showUCA = prezzo != 0 && m_uca;
    if (showUCA)
        layout->addWidget(_buildUCA(prezzo));
    if (m_fields.prezzoMin != 0)
        layout->addWidget(_buildPrezzoMin(prezzo, m_fields.prezzoMin));
    if (!showUCA && m_fields.prezzoMin == 0) {
        auto* none = new QLabel(QStringLiteral("Nessuna informazione aggiuntiva disponibile"));
        none->setObjectName(QStringLiteral("nessunaInfo"));
        none->setAlignment(Qt::AlignCenter);
        none->setFixedHeight(boxHeight);
        none->setStyleSheet(QStringLiteral("color: black;"));
        layout->addWidget(none);
    }
    return expanded;
}

// Needs m_uca to hold a value; buildExpanded() checks that before calling.
QWidget* ArticoliDetailUCA::_buildUCA(double prezzo) {
    const bool lordo = m_fields.lordo;
    const double costo = lordo ? m_uca->prezzoLordoSc() : m_uca->prezzoNettoSc();
    QWidget* row = fourInfo(QStringLiteral("Ultimo Costo"),
                            lordo ? m_uca->formattedPrezzoScL() : m_uca->formattedPrezzoScN(), prezzo, costo);
    row->setObjectName(QStringLiteral("ultimoCosto"));
    return row;
}

// The minimum price stands in the place of the cost, so markup and margin are measured against it
// and the difference is negative when the price falls below it.
QWidget* ArticoliDetailUCA::_buildPrezzoMin(double prezzo, double prezzoMin) {
    QWidget* row =
        fourInfo(QStringLiteral("Prezzo minimo"), DecimalsManager::fmtDL(prezzoMin, true), prezzo, prezzoMin);
    row->setObjectName(QStringLiteral("prezzoMinimo"));
    return row;
}
