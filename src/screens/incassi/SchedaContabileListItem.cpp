/*
 * Lays out one ledger line as a row of fixed height, with the date on the left, the description in
 * the middle and the amounts on the right. An opening balance line takes a different form: its own
 * background and title, and neither weekday nor payment text. The row keeps its own line, which
 * the tap handler reads later to decide through opensDocument whether there is a document to open.
 */
#include "screens/incassi/SchedaContabileListItem.h"

#include "core/DecimalsManager.h"
#include "core/OVDateUtils.h"
#include "models/DocT.h"
#include "screens/incassi/DocumentoServerOpener.h"
#include "widgets/PosNegTextDG.h"
#include "widgets/RoundedClip.h"
#include "widgets/StyledLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QColor blue = QColor::fromRgba(0xFF2196F3);
const QColor orange = QColor::fromRgba(0xFFFF9800);
} // namespace

SchedaContabileListItem::SchedaContabileListItem(SchedaContabile line, QWidget* parent)
    : InkWell(parent), m_line(std::move(line)) {
    setObjectName(QStringLiteral("schedaContabileRow"));
    setFixedHeight(rowHeight);
    // Read from the member, because the constructor's parameter has been moved from.
    const bool saldoIniziale = m_line.recordType.isSaldoIniziale();
    // The opening balance colour wins over the flagExtra one, so an opening line with flagExtra
    // set still looks like an opening balance.
    setBackground(saldoIniziale ? saldoInizialeBackground : m_line.flagExtra ? extraBackground : Qt::white);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 16, 2);
    row->setSpacing(8);

    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    left->setAlignment(Qt::AlignCenter);
    // Type P gets a blue badge and S an orange one. A line of another type shows no badge, and its
    // date takes the top of the column.
    if (m_line.tipologia == QLatin1String("P") || m_line.tipologia == QLatin1String("S")) {
        const bool provvisorio = m_line.tipologia == QLatin1String("P");
        auto* badge =
            new RoundedClip(provvisorio ? blue : orange,
                            provvisorio ? QStringLiteral("Provvisorio") : QStringLiteral("Previsionale"));
        badge->setObjectName(QStringLiteral("tipologiaBadge"));
        left->addWidget(badge, 0, Qt::AlignHCenter);
    }
    left->addWidget(new StyledLabel(DecimalsManager::fmtDate(m_line.dataReg), QStringLiteral("dataReg"), 12,
                                    Qt::black, true),
                    0, Qt::AlignHCenter);
    if (!saldoIniziale)
        left->addWidget(new StyledLabel(OVDateUtils::dayOfWeekName(m_line.dataReg), QStringLiteral("giorno"),
                                        11, QColor::fromRgba(0xFF616161)),
                        0, Qt::AlignHCenter);
    row->addLayout(left);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(0);
    middle->setAlignment(Qt::AlignVCenter);
    const QString descrizione =
        saldoIniziale ? QStringLiteral("Saldo iniziale")
                      : DocT::descrizioneDoc(m_line.causale, m_line.dataDoc, m_line.numeroDoc.value_or(0),
                                             m_line.serieDoc, m_line.causaleDesc);
    auto* documento = new StyledLabel(descrizione, QStringLiteral("descrizione"), 14, Qt::black);
    documento->setWordWrap(true);
    // Limits the wrapped description to two lines so that it fits the fixed row height. With a
    // line spacing of 17 pixels the limit is 34, and text beyond that is cut.
    documento->setMaximumHeight(documento->fontMetrics().lineSpacing() * 2);
    documento->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    middle->addWidget(documento);
    if (!saldoIniziale) {
        auto* pagamento = new StyledLabel(m_line.pagamentoDesc, QStringLiteral("pagamento"), 10,
                                          QColor::fromRgba(0xFF757575));
        pagamento->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        middle->addWidget(pagamento);
    }
    row->addLayout(middle, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    // Goes through the two amounts in a fixed order and skips a zero, so a line with dare 100 and
    // avere 0 shows a single figure. If both are set, dare stands above avere; if both are zero,
    // the column stays empty.
    for (const auto& [value, name] : {std::pair{m_line.dare, "dare"}, std::pair{m_line.avere, "avere"}}) {
        if (value == 0)
            continue;
        auto* amount = new PosNegTextDG(value);
        amount->setObjectName(QString::fromLatin1(name));
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        right->addWidget(amount);
    }
    row->addLayout(right);

    // The handler is connected for every row, and the check is made at the tap, so a row without a
    // document simply does nothing.
    connect(this, &InkWell::tapped, this, [this] {
        if (opensDocument())
            DocumentoServerOpener::open(this, m_line.serialeDoc, false);
    });
}

// The serial must be present because it is what the opener looks the document up by. An opening
// balance is ruled out even if it carries one.
bool SchedaContabileListItem::opensDocument() const {
    return !m_line.recordType.isSaldoIniziale() && !m_line.serialeDoc.isEmpty();
}
