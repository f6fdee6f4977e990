/*
 * Shows one lot of a verification line: its code, its expiry date where the lot type has one, and
 * its quantity above a colored badge. The texts, the badge and the expiry error are all derived
 * from the lot in the constructor. Static helpers do the deriving, so the rules for badge,
 * quantity and error depend only on the lot and its type. Taps on the date and on the quantity go
 * out through the two callbacks, and the row itself changes nothing in the lot.
 */
#include "screens/verifiche/VerificheDocLottiItemWidget.h"

#include "core/DecimalsManager.h"
#include "screens/verifiche/VerificheDocStatusBadge.h"
#include "widgets/InkWell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// A cell that calls back on a tap.
InkWell* tappableLotto(QWidget* content, std::function<void()> onTap) {
    // The layout makes the content a child of the cell, so both are destroyed together. The cell
    // is also the context of the connection, which therefore ends with it.
    auto* cell = new InkWell;
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    QObject::connect(cell, &InkWell::tapped, cell, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
    return cell;
}
} // namespace

VerificheDocLottiItemWidget::VerificheDocLottiItemWidget(const VerificheDocLotti& lotto,
                                                         const QString& lottoTipo,
                                                         std::function<void()> onTapQuantita,
                                                         std::function<void()> onTapScadenza, QWidget* parent)
    : QWidget(parent), m_lotto(lotto), m_error(errorScadenza(lotto, lottoTipo)) {
    setObjectName(QStringLiteral("lottoRow"));
    setMinimumHeight(VerificheDocDetailsListItem::minHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    auto* codice = new QLabel(lotto.lottoSeriale);
    codice->setObjectName(QStringLiteral("lottoSeriale"));
    codice->setStyleSheet(QStringLiteral("font-size: 16px;"));
    // Type "D" adds the date cell, and the width is shared 3:2:1, so the code gets half of it. For
    // other types the split is 3:1 and onTapScadenza is not used.
    if (lottoTipo == QLatin1String("D")) {
        // A missing date leaves the text empty, but the cell is still there and can be tapped.
        m_scadenza =
            new QLabel(lotto.scadenza ? lotto.scadenza->toQDateTime().toString(QStringLiteral("dd/MM/yyyy"))
                                      : QString());
        m_scadenza->setObjectName(QStringLiteral("scadenza"));
        m_scadenza->setAlignment(Qt::AlignCenter);
        m_scadenza->setStyleSheet(QStringLiteral("font-size: 18px;"));
        row->addWidget(codice, 3);
        row->addWidget(tappableLotto(m_scadenza, std::move(onTapScadenza)), 2);
        row->addWidget(buildQuantita(std::move(onTapQuantita)), 1);
    } else {
        row->addWidget(codice, 3);
        row->addWidget(buildQuantita(std::move(onTapQuantita)), 1);
    }
}

// Creates m_quantita and m_badge as well as the cell, so the constructor calls it once in
// whichever branch it takes.
QWidget* VerificheDocLottiItemWidget::buildQuantita(std::function<void()> onTap) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_quantita = new QLabel(quantitaShown(m_lotto));
    m_quantita->setObjectName(QStringLiteral("quantita"));
    m_quantita->setAlignment(Qt::AlignCenter);
    m_quantita->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 500;")
                                  .arg(VerificheDocDetailsListItem::quantitaColor.name()));
    const VerificheDocDetailsListItem::Badge badge = badgeOf(m_lotto);
    m_badge = new VerificheDocStatusBadge(badge.text, badge.color);
    column->addWidget(m_quantita, 0, Qt::AlignHCenter);
    column->addWidget(m_badge, 0, Qt::AlignHCenter);
    InkWell* cell = tappableLotto(content, std::move(onTap));
    cell->setObjectName(QStringLiteral("quantitaCell"));
    // Keeps the column at least as wide as the badge even when its share of the row would be less.
    cell->setMinimumWidth(VerificheDocStatusBadge::badgeWidth);
    return cell;
}

// The order of the tests decides. With 5 expected, finding 0 gives "Non rilevato", 3 gives an
// orange badge with the found quantity, and 5 gives "Verificato". With 0 expected and 3 found it
// is "Fuori lista"; with both at 0 the first test wins.
VerificheDocDetailsListItem::Badge VerificheDocLottiItemWidget::badgeOf(const VerificheDocLotti& lotto) {
    if (lotto.qtaRilevata == 0)
        return {QStringLiteral("Non rilevato"), QColor::fromRgba(0xFFF44336)};
    if (lotto.quantita == 0)
        return {QStringLiteral("Fuori lista"), QColor::fromRgba(0xFF757575)};
    if (lotto.qtaRilevata != lotto.quantita)
        return {DecimalsManager::fmtDQ(lotto.qtaRilevata, true), QColor::fromRgba(0xFFFF9800)};
    return {QStringLiteral("Verificato"), QColor::fromRgba(0xFF4CAF50)};
}

// The expected quantity is shown when there is one, otherwise the found one. With 5 expected and 3
// found the label says 5 and the badge 3; a lot outside the list with 3 found shows 3 instead of
// 0.
QString VerificheDocLottiItemWidget::quantitaShown(const VerificheDocLotti& lotto) {
    return DecimalsManager::fmtDQ(lotto.quantita != 0 ? lotto.quantita : lotto.qtaRilevata, true);
}

// For type "D" a date with year 0 counts as missing, just like no date at all. The null test comes
// first, so the year is read only from a date that exists.
bool VerificheDocLottiItemWidget::errorScadenza(const VerificheDocLotti& lotto, const QString& lottoTipo) {
    return lottoTipo == QLatin1String("D") && (!lotto.scadenza || lotto.scadenza->year() == 0);
}

void VerificheDocLottiItemWidget::paintEvent(QPaintEvent*) {
    // Fills the whole row before the child widgets paint over it, so an expiry error colors the
    // entire background.
    QPainter(this).fillRect(rect(), m_error ? errorScadenzaColor : QColor(Qt::white));
}

QSize VerificheDocLottiItemWidget::sizeHint() const {
    // A minimum height alone does not enter the size hint. Widening the hint to the minimum size
    // lets a container that sizes rows by their hint respect it too.
    return QWidget::sizeHint().expandedTo(minimumSize());
}
