#pragma once

#include "models/ClientiFornitori.h"
#include "widgets/AlertDialog.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <optional>

class QLineEdit;

// The VAT country and number of a party being edited, given back exactly as typed.
class DialogEditPartitaIVA : public AlertDialog {
    Q_OBJECT
public:
    static constexpr int contentWidth = 300;
    static constexpr int contentHeight = 160;

    DialogEditPartitaIVA(QWidget* context, const QString& nazioneIVA, const QString& partitaIVA);

    // {"nazioneIVA", "partitaIVA"}, or none when cancelled.
    static QCoro::Task<std::optional<QVariantMap>> show(QWidget* context, ClientiFornitori party);

    QLineEdit* nazioneIVAField() const { return _nazioneIVAController; }
    QLineEdit* partitaIVAField() const { return _partitaIVAController; }
    QVariantMap result() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* _nazioneIVAController;
    QLineEdit* _partitaIVAController;
};
