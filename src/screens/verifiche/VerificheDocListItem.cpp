/*
 * Builds and refreshes one row of a verification list. The constructor lays out empty labels once,
 * and redraw() fills them from the row's own copy of the verification, both at the start and each
 * time showRecord() replaces that copy. The dot and the note icon exist only in stored rows; in
 * offered rows their pointers stay null, which redraw() checks. A tap hands the current copy to
 * the callback.
 */
#include "screens/verifiche/VerificheDocListItem.h"

#include "core/Clock.h"
#include "core/RelativeTime.h"
#include "models/DocT.h"
#include "screens/verifiche/VerificheDocIcons.h"
#include "widgets/ColorDot.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel* textLabel(const QString& name, int pointSize, const QColor& color,
                  QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel;
    label->setObjectName(name);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setWeight(weight);
    label->setFont(font);
    // HexArgb keeps the alpha part of the color, which the plain name() would drop.
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    // A long text is cut at the row's edge.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

// The creation time in words on two lines at most, in a smaller font where its words need it
// ("un momento fa"), never broken between its words one to a line.
ShrinkToFitLabel* timeLabel(const QColor& color) {
    constexpr int pixelSize = 13; // 10 pt
    constexpr int minPixelSize = 8;
    auto* label = new ShrinkToFitLabel(QString(), pixelSize, minPixelSize);
    label->setObjectName(QStringLiteral("createdAt"));
    QFont font = label->font();
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setColor(color);
    label->setAlignment(Qt::AlignCenter);
    label->setMaxLines(2);
    return label;
}
} // namespace

VerificheDocListItem::VerificheDocListItem(VerificheDoc verifica, Kind kind, Open onOpen, QWidget* parent)
    : InkWell(parent), m_verifica(std::move(verifica)),
      m_tipoDoc(textLabel(QStringLiteral("tipoDocDescr"), 16, Qt::black, QFont::Medium)),
      m_documento(textLabel(QStringLiteral("documento"), 10, greyColor)),
      m_ragSociale(textLabel(QStringLiteral("ragSociale"), 10, Qt::black)),
      m_createdAt(timeLabel(greyColor)) {
    setObjectName(QStringLiteral("item-") + m_verifica.guid);
    setMinimumHeight(rowHeight);
    auto* row = new QHBoxLayout(this);
    // An offered row has no dot column, so a margin of 12 keeps its text off the edge; a stored
    // row starts with the 30 pixel column instead.
    row->setContentsMargins(kind == Kind::Stored ? 0 : 12, 4, 0, 4);
    row->setSpacing(0);

    if (kind == Kind::Stored) {
        auto* dotColumn = new QWidget;
        dotColumn->setFixedWidth(30);
        auto* dotLayout = new QVBoxLayout(dotColumn);
        dotLayout->setContentsMargins(0, 0, 0, 0);
        m_dot = new ColorDot;
        m_dot->setObjectName(QStringLiteral("stateDot"));
        dotLayout->addWidget(m_dot, 0, Qt::AlignCenter);
        row->addWidget(dotColumn);
    }

    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(m_tipoDoc);
    middle->addWidget(m_documento);
    middle->addWidget(m_ragSociale);
    // The stretch of 1 gives the texts all the width left over by the fixed columns.
    row->addLayout(middle, 1);

    auto* right = new QWidget;
    right->setFixedSize(60, 60);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    rightLayout->addStretch();
    rightLayout->addWidget(m_createdAt);
    if (kind == Kind::Stored) {
        m_note = new QLabel;
        m_note->setObjectName(QStringLiteral("noteIcon"));
        m_note->setPixmap(VerificheDocIcons::pixmap(VerificheDocIcons::Icon::Notes, 16, noteColor));
        rightLayout->addWidget(m_note, 0, Qt::AlignHCenter);
    }
    rightLayout->addStretch();
    row->addWidget(right);

    // The callback gets m_verifica as it is at the time of the tap, so after showRecord() it opens
    // the new record. An empty callback makes the tap do nothing.
    connect(this, &InkWell::tapped, this, [this, onOpen = std::move(onOpen)] {
        if (onOpen)
            onOpen(m_verifica);
    });
    // Runs last because it needs the dot and the note icon to have been created already.
    redraw();
}

// A link to a local document wins over the state: a verification with differences that has become
// a document is purple, not orange. NON_VERIFICATO leaves the switch and takes the red at the end,
// as would a value outside the enumeration.
QColor VerificheDocListItem::stateColor(const VerificheDoc& verifica) {
    if (verifica.isLinkedToLocalDoc())
        return QColor::fromRgba(0xFF9C27B0);
    switch (verifica.stato) {
    case VerificheDocStato::IN_VERIFICA:
        return QColor::fromRgba(0xFFFFEB3B);
    case VerificheDocStato::CON_DIFFERENZE:
        return QColor::fromRgba(0xFFFF9800);
    case VerificheDocStato::VERIFICATO:
        return QColor::fromRgba(0xFF4CAF50);
    case VerificheDocStato::NON_VERIFICATO:
        break;
    }
    return QColor::fromRgba(0xFFF44336);
}

// Changes the existing widgets in place, so the row keeps its identity and its tap connection.
void VerificheDocListItem::showRecord(const VerificheDoc& verifica) {
    m_verifica = verifica;
    redraw();
}

void VerificheDocListItem::redraw() {
    if (m_dot)
        m_dot->setColor(stateColor(m_verifica));
    m_tipoDoc->setText(m_verifica.tipoDocDescr);
    m_documento->setText(
        DocT::descrizioneDoc(QString(), m_verifica.dataDoc, m_verifica.numeroDoc, m_verifica.serieDoc));
    m_ragSociale->setText(m_verifica.ragSociale);
    // Without a creation time the label is both hidden and emptied, so no words from an earlier
    // record remain. With one, the words are worked out against the clock at this moment and stay
    // as they are until the next redraw.
    const bool known = m_verifica.createdAt.has_value();
    m_createdAt->setVisible(known);
    m_createdAt->setText(known ? RelativeTime::format(m_verifica.createdAt->toQDateTime(), Clock::now())
                               : QString());
    if (m_note)
        m_note->setVisible(!m_verifica.noteInterne.isEmpty());
}
