/*
 * Asks for the registration date and the split of a total among the cash registers before a
 * payment or collection is confirmed. The first register starts with the whole total and then
 * holds whatever the others do not take, so its amount is derived and not typed. Edits change
 * m_importi, keyed by register code, and redraw() copies it to the rows; the date has its own row,
 * which is rebuilt after a change. ask() runs the dialog and returns the date and the amounts.
 */
#include "screens/incassi/EstrattoContoConfirmDialog.h"

#include "core/DateExt.h"
#include "core/DecimalsManager.h"
#include "data/Params.h"
#include "screens/incassi/EstrattoContoEditDialogState.h"
#include "shell/ItemInfo.h"
#include "widgets/DeleteLater.h"
#include "widgets/DialogsCommon.h"
#include "widgets/DialogsTitle.h"
#include "widgets/InkWell.h"
#include "widgets/TextPrezzo.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QWidget* colouredDivider(const QColor& color) {
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("divider"));
    line->setFixedHeight(1);
    // The ARGB form keeps the transparency: 0x1F000000 is black at 31/255, about 12 percent, and
    // the plain colour name would make it solid.
    line->setStyleSheet(QStringLiteral("#divider { background: %1; }").arg(color.name(QColor::HexArgb)));
    return line;
}

// "F" is a payment to a supplier; every other flag counts as a collection. The title and the
// detail header share this word.
QString operazione(const QString& flagCF) {
    return flagCF == QLatin1String("F") ? QStringLiteral("Pagamento") : QStringLiteral("Incasso");
}
} // namespace

EstrattoContoConfirmDialog::EstrattoContoConfirmDialog(QWidget* context, const QString& flagCF, double total)
    : BarrierDialog(context), m_total(total), m_dataReg(OVDateTime::now()) {
    setObjectName(QStringLiteral("EstrattoContoConfirmDialog"));
    setDismissible(false);
    const auto params = Params::current();
    if (params) {
        m_cassa1 = params->cassa1;
        const QList<std::pair<QString, QString>> registers{{params->cassa1, params->cassa1Name},
                                                           {params->cassa2, params->cassa2Name},
                                                           {params->cassa3, params->cassa3Name},
                                                           {params->cassa4, params->cassa4Name},
                                                           {params->cassa5, params->cassa5Name},
                                                           {params->cassa6, params->cassa6Name},
                                                           {params->cassaAbbuoni, QStringLiteral("Abbuoni")}};
        // Registers without a code are left out, as the code is the key of their amount. The order
        // of the list is the order of the rows, with "Abbuoni" last.
        for (const auto& [code, name] : registers)
            if (!code.isEmpty())
                m_registers << Register{code, name, nullptr, nullptr};
    }
    m_importi.insert(m_cassa1, m_total);

    auto* title = new DialogsTitle(QStringLiteral("Conferma ") + operazione(flagCF));
    title->setContentsMargins(16, 0, 4, 0);
    cardLayout()->addWidget(title);
    cardLayout()->addWidget(colouredDivider(Qt::black));

    auto* middle = new QWidget;
    auto* column = new QVBoxLayout(middle);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The date row gets a layout of its own, so a rebuilt row returns to its place above the
    // registers instead of landing at the end of the column.
    m_dataHolder = new QVBoxLayout;
    column->addLayout(m_dataHolder);
    rebuildData();
    auto* header = new QLabel(QStringLiteral("Dettaglio ") + operazione(flagCF));
    header->setObjectName(QStringLiteral("dettaglioHeader"));
    header->setAutoFillBackground(true);
    header->setContentsMargins(8, 4, 8, 4);
    header->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; }").arg(headerColor.name()));
    column->addWidget(header);
    // The loop needs a reference to the stored entry, because buildRegisterRow() writes the amount
    // widget into it and redraw() uses that pointer later.
    for (Register& entry : m_registers) {
        entry.row = buildRegisterRow(entry.code, entry.name, entry.amount);
        column->addWidget(entry.row);
    }
    column->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(middle);
    cardLayout()->addWidget(scroll, 1);
    cardLayout()->addWidget(colouredDivider(QColor::fromRgba(0x1F000000)));

    auto* bar = new QWidget;
    bar->setFixedHeight(50);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 8, 0);
    barRow->addStretch(1);
    auto* conferma = new QPushButton(QStringLiteral("CONFERMA"));
    conferma->setObjectName(QStringLiteral("confermaButton"));
    conferma->setFlat(true);
    connect(conferma, &QPushButton::clicked, this, [this] { accept(); });
    barRow->addWidget(conferma);
    cardLayout()->addWidget(bar);
    // Comes after the rows are built, since it writes to the amount widget of every register.
    redraw();
}

QCoro::Task<std::optional<EstrattoContoConfirmDialog::Result>>
EstrattoContoConfirmDialog::ask(QWidget* context, QString flagCF, double total) {
    DeleteLaterPtr<EstrattoContoConfirmDialog> dialog(new EstrattoContoConfirmDialog(context, flagCF, total));
    // Any ending other than Accepted discards the edits and gives no result. The values are read
    // while the dialog still exists.
    if (co_await dialog->run() != BarrierDialog::Accepted)
        co_return std::nullopt;
    co_return Result{dialog->dataReg(), dialog->importi()};
}

QStringList EstrattoContoConfirmDialog::codes() const {
    QStringList list;
    for (const Register& entry : m_registers)
        list << entry.code;
    return list;
}

// Gives the row of the first entry with this code, or null if no register shown has it.
QWidget* EstrattoContoConfirmDialog::registerRow(const QString& code) const {
    for (const Register& entry : m_registers)
        if (entry.code == code)
            return entry.row;
    return nullptr;
}

QWidget* EstrattoContoConfirmDialog::dataRow() const {
    return m_data;
}

// Returns the row and hands its price widget back through the amount reference, so that the caller
// can update the figure without rebuilding the row.
QWidget* EstrattoContoConfirmDialog::buildRegisterRow(const QString& code, const QString& name,
                                                      TextPrezzo*& amount) {
    auto* row = new InkWell;
    row->setObjectName(QStringLiteral("cassa_") + code);
    row->setMinimumHeight(48);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 4, 16, 4);
    auto* label = new QLabel(name);
    label->setObjectName(QStringLiteral("cassaName"));
    line->addWidget(label, 1);
    amount = new TextPrezzo(QString(), importoColor, 18);
    amount->setObjectName(QStringLiteral("cassaImporto"));
    line->addWidget(amount, 1);
    QPointer<EstrattoContoConfirmDialog> self(this);
    connect(row, &InkWell::tapped, this, [self, code] {
        if (!self)
            return;
        // The first register cannot be edited, as it holds the remainder. A tap on it takes the
        // whole total back from the others.
        if (code == self->m_cassa1)
            self->resetToFirst();
        else
            self->editRegister(code);
    });
    return row;
}

void EstrattoContoConfirmDialog::rebuildData() {
    if (m_data) {
        m_dataHolder->removeWidget(m_data);
        // The rebuild follows from a tap on this very row, so the old row is left for the event
        // loop to delete rather than destroyed on the spot.
        m_data->deleteLater();
    }
    QPointer<EstrattoContoConfirmDialog> self(this);
    m_data = new ItemInfo(
        {.title = QStringLiteral("Data"), .value = DecimalsManager::fmtDate(m_dataReg), .onTap = [self] {
             if (self)
                 self->editData();
         }});
    m_data->setObjectName(QStringLiteral("dataRow"));
    m_dataHolder->addWidget(m_data);
}

void EstrattoContoConfirmDialog::resetToFirst() {
    // The amounts are set to zero and their keys stay, so a register edited earlier is still in
    // the result with 0. The loop clears the first register too, hence the total is put back after
    // it.
    for (auto it = m_importi.begin(); it != m_importi.end(); ++it)
        it.value() = 0.0;
    m_importi.insert(m_cassa1, m_total);
    redraw();
}

QCoro::Task<> EstrattoContoConfirmDialog::editRegister(QString code) {
    QPointer<EstrattoContoConfirmDialog> self(this);
    QString name;
    for (const Register& entry : std::as_const(m_registers))
        if (entry.code == code)
            name = entry.name;
    // A register not edited yet has no entry; its empty variant reads as 0, which becomes the
    // dialog's starting number.
    auto asking = numberDialog(this, DecimalsManager::v_DG(), m_importi.value(code).toDouble(), name,
                               EstrattoContoEditDialogState::importoRefused);
    const std::optional<double> typed = co_await std::move(asking);
    if (!self || !typed)
        co_return;
    // What the first register holds is what is left of the total for this one: no more is taken.
    const double available = m_importi.value(m_cassa1).toDouble() + m_importi.value(code).toDouble();
    // With a total of 100, 70 on the first register and 30 here, 100 is available: typing 50
    // stores 50, and typing 120 stores 100.
    m_importi.insert(code, DecimalsManager::roundDG(std::min(*typed, available)));
    // The remainder is worked out from the total and all the other registers, not by adjusting the
    // previous remainder, so roundings do not build up. With a total of 100 and others of 50 and
    // 20, the first register gets 30.
    double others = 0;
    for (auto it = m_importi.cbegin(); it != m_importi.cend(); ++it)
        if (it.key() != m_cassa1)
            others += it.value().toDouble();
    m_importi.insert(m_cassa1, DecimalsManager::roundDG(m_total - others));
    redraw();
}

QCoro::Task<> EstrattoContoConfirmDialog::editData() {
    QPointer<EstrattoContoConfirmDialog> self(this);
    // The date is read before the wait, so the picker and the limits below start from the same
    // day.
    const QDate shown = m_dataReg.toQDateTime().date();
    auto asking = dateDialog(this, shown, QStringLiteral("Data"));
    const std::optional<QDate> picked = co_await std::move(asking);
    if (!self || !picked)
        co_return;
    // The picker reaches three years either side of the date shown.
    const QDate day = std::clamp(*picked, shown.addYears(-3), shown.addYears(3));
    // The picked day carries no time, so it enters as midnight and includeTime() gives the value
    // to register. If that gives none, the former date stays and the row is rebuilt with it.
    const auto withTime = DateExt::includeTime(OVDateTime::fromQDateTime(QDateTime(day, QTime(0, 0))));
    if (withTime)
        m_dataReg = *withTime;
    rebuildData();
}

void EstrattoContoConfirmDialog::redraw() {
    // Goes through the registers rather than the amounts, so one without an entry is written too,
    // with the value 0.
    for (const Register& entry : std::as_const(m_registers))
        entry.amount->setText(DecimalsManager::fmtDG(m_importi.value(entry.code).toDouble(), true, true));
}
