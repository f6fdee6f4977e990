#include "screens/clienti/DialogEditPartitaIVA.h"

#include "widgets/DeleteLater.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>

DialogEditPartitaIVA::DialogEditPartitaIVA(QWidget* context, const QString& nazioneIVA,
                                           const QString& partitaIVA)
    : AlertDialog(context, QStringLiteral("Partita IVA")), _nazioneIVAController(new QLineEdit(nazioneIVA)),
      _partitaIVAController(new QLineEdit(partitaIVA)) {
    setDismissible(false);
    _nazioneIVAController->setObjectName(QStringLiteral("nazioneIVA"));
    _nazioneIVAController->setPlaceholderText(QStringLiteral("Naz."));
    _nazioneIVAController->setMaxLength(2);
    _nazioneIVAController->setFixedWidth(30);
    _nazioneIVAController->setInputMethodHints(Qt::ImhPreferUppercase);
    _partitaIVAController->setObjectName(QStringLiteral("partitaIVA"));
    _partitaIVAController->setPlaceholderText(QStringLiteral("Partita IVA"));
    _partitaIVAController->setMaxLength(12);
    _partitaIVAController->setInputMethodHints(Qt::ImhPreferNumbers);

    auto* content = new QWidget;
    // The card is as wide as the content asks while the window has room, narrower in a narrow window.
    content->setFixedHeight(contentHeight);
    setCardWidth(contentWidth + 2 * padding);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    row->addWidget(_nazioneIVAController, 0, Qt::AlignTop);
    row->addWidget(_partitaIVAController, 1, Qt::AlignTop);
    setContent(content);
    addButton(QStringLiteral("Annulla"), [this] { reject(); });
    addButton(QStringLiteral("Ok"), [this] { accept(); });
}

QCoro::Task<std::optional<QVariantMap>> DialogEditPartitaIVA::show(QWidget* context, ClientiFornitori party) {
    const QString nazione = party.flagEstero == QLatin1String("I") ? QStringLiteral("IT") : party.nazioneIVA;
    DeleteLaterPtr<DialogEditPartitaIVA> dialog(new DialogEditPartitaIVA(context, nazione, party.partitaIVA));
    if (co_await dialog->run() != BarrierDialog::Accepted)
        co_return std::nullopt;
    co_return dialog->result();
}

QVariantMap DialogEditPartitaIVA::result() const {
    return {{QStringLiteral("nazioneIVA"), _nazioneIVAController->text()},
            {QStringLiteral("partitaIVA"), _partitaIVAController->text()}};
}

void DialogEditPartitaIVA::showEvent(QShowEvent* event) {
    AlertDialog::showEvent(event);
    // With the country known, the number is what the user came to type.
    if (!_nazioneIVAController->text().isEmpty())
        QTimer::singleShot(0, _partitaIVAController, [field = _partitaIVAController] { field->setFocus(); });
}
