/*
 * Builds one row of the count from a private copy of its line: the constructor fills the left
 * column (description, position, codes) and the right one (quantity, badge) once. The texts are
 * not set again afterwards, so a changed line needs a new row. What the right side shows is
 * decided by two static functions that depend on the line alone. The mouse handlers then turn a
 * press and a release close to it into a call of the tap callback.
 */
#include "screens/verifiche/VerificheDocDetailsListItem.h"

#include "screens/verifiche/VerificheDocIcons.h"
#include "screens/verifiche/VerificheDocStatusBadge.h"
#include "widgets/AppColors.h"
#include "widgets/ArticoliListItemInfos.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

// An empty onTap makes the row read-only: it keeps the normal cursor and a tap calls nothing.
VerificheDocDetailsListItem::VerificheDocDetailsListItem(const VerificheDocDetail& line,
                                                         std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), m_line(line), m_onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("verificaRow"));
    setMinimumHeight(minHeight);
    // A child widget does not fill its background by default. With this on, Qt paints it in the
    // palette's Window colour, so the white set below needs both steps.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    if (m_onTap)
        setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    // The stretch gives spare width to the description side, while the quantity side keeps its own
    // width.
    row->addWidget(buildLeft(), 1);
    row->addWidget(buildRight());
}

std::optional<VerificheDocDetailsListItem::Badge>
VerificheDocDetailsListItem::badgeOf(const VerificheDocDetail& line) {
    switch (line.stato) {
    case VerificheDocDetailStato::NON_VERIFICATO:
        return std::nullopt;
    case VerificheDocDetailStato::PARZIALE:
        // The partial badge carries the counted amount instead of a word: with 3 counted of 10
        // expected, the label shows 10 and the orange badge below it 3.
        return Badge{line.formattedQtaRilevata(), QColor::fromRgba(0xFFFF9800)};
    case VerificheDocDetailStato::DIFFERENZA_LOTTI:
        return Badge{QStringLiteral("Diff. Lotti"), QColor::fromRgba(0xFFAB47BC)};
    case VerificheDocDetailStato::VERIFICATO:
        return Badge{QStringLiteral("Verificato"), QColor::fromRgba(0xFF4CAF50)};
    case VerificheDocDetailStato::NON_RILEVATO:
        return Badge{QStringLiteral("Non rilevato"), QColor::fromRgba(0xFFF44336)};
    case VerificheDocDetailStato::EXTRA:
        return Badge{QStringLiteral("Fuori lista"), QColor::fromRgba(0xFF757575)};
    }
    // Reached only by a value outside the listed states, which then gets no badge.
    return std::nullopt;
}

QString VerificheDocDetailsListItem::quantitaShown(const VerificheDocDetail& line) {
    return line.stato == VerificheDocDetailStato::EXTRA ? line.formattedQtaRilevata()
                                                        : line.formattedQuantita();
}

QWidget* VerificheDocDetailsListItem::buildLeft() const {
    auto* left = new QWidget;
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* descrizione = new ShrinkToFitLabel(m_line.toString(), 18, 8);
    descrizione->setObjectName(QStringLiteral("descrizione"));
    descrizione->setFixedHeight(34);
    column->addWidget(descrizione);
    // Without a position the band is not made at all, since an empty one would still show as a
    // coloured strip.
    if (!m_line.posizioneArtDescrizione.isEmpty()) {
        auto* band = new QWidget;
        band->setObjectName(QStringLiteral("posizioneBand"));
        band->setAttribute(Qt::WA_StyledBackground);
        // The id selector keeps the background and the rounded corners on the band; a bare rule
        // would apply to the two labels inside it too.
        band->setStyleSheet(QStringLiteral("#posizioneBand { background: %1; border-radius: 6px; }")
                                .arg(AppColors::primarySuperLight.name()));
        auto* bandRow = new QHBoxLayout(band);
        bandRow->setContentsMargins(4, 1, 6, 1);
        bandRow->setSpacing(4);
        auto* marker = new QLabel;
        marker->setPixmap(VerificheDocIcons::pixmap(VerificheDocIcons::Icon::Place, 14, Qt::gray));
        auto* posizione = new QLabel(m_line.posizioneArtDescrizione);
        posizione->setObjectName(QStringLiteral("posizione"));
        posizione->setStyleSheet(QStringLiteral("font-weight: bold;"));
        bandRow->addWidget(marker);
        bandRow->addWidget(posizione, 1);
        column->addWidget(band);
    }
    // An extra line shows the code that was scanned; an expected one its article's usual barcode.
    const QString barcode =
        m_line.stato == VerificheDocDetailStato::EXTRA ? m_line.barcode : m_line.articoloBarcode;
    const std::optional<QString> codice =
        m_line.articolo.isEmpty() ? std::nullopt : std::optional<QString>(m_line.articolo);
    column->addWidget(new ArticoliListItemInfos(codice, m_line.articoloCodStrutturato, barcode));
    return left;
}

QWidget* VerificheDocDetailsListItem::buildRight() {
    auto* right = new QWidget;
    // Reserving the badge's width even without a badge keeps the quantities of neighbouring rows
    // in line.
    right->setMinimumWidth(VerificheDocStatusBadge::badgeWidth);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    // Together with the stretch at the end, this centres the quantity vertically, alone or with
    // its badge.
    column->addStretch();
    m_quantita = new QLabel(quantitaShown(m_line));
    m_quantita->setObjectName(QStringLiteral("quantita"));
    m_quantita->setAlignment(Qt::AlignCenter);
    m_quantita->setStyleSheet(
        QStringLiteral("color: %1; font-size: 18px; font-weight: 500;").arg(quantitaColor.name()));
    column->addWidget(m_quantita, 0, Qt::AlignHCenter);
    // m_badge stays null for a line without a badge, so callers of badge() must expect that.
    if (const auto badge = badgeOf(m_line)) {
        m_badge = new VerificheDocStatusBadge(badge->text, badge->color);
        column->addWidget(m_badge, 0, Qt::AlignHCenter);
    }
    column->addStretch();
    return right;
}

void VerificheDocDetailsListItem::mousePressEvent(QMouseEvent* event) {
    // Global coordinates measure the pointer's own travel, even if the row itself is shifted
    // meanwhile.
    m_pressPos = event->globalPosition();
    // A press of another button is ignored and so passes on to the parent widget.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void VerificheDocDetailsListItem::mouseReleaseEvent(QMouseEvent* event) {
    // A drag (a swipe the row does not offer) is not a tap.
    const bool moved =
        (event->globalPosition() - m_pressPos).manhattanLength() >= QApplication::startDragDistance();
    // The distance adds both axes: 6 pixels across and 5 down make 11, a drag when the start
    // distance is 10. A release outside the row is no tap either.
    if (event->button() == Qt::LeftButton && !moved && rect().contains(event->position().toPoint()) &&
        m_onTap)
        m_onTap();
    QWidget::mouseReleaseEvent(event);
}

QSize VerificheDocDetailsListItem::sizeHint() const {
    // Width and height are compared separately: a layout hint of 300 x 48 becomes 300 x 60.
    return QWidget::sizeHint().expandedTo(minimumSize());
}
