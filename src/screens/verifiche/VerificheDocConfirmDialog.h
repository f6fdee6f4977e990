#pragma once

#include "models/VerificheDoc.h"
#include "shell/FullScreenDialogPage.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <memory>

class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// "Conferma Verifica": the shipping data of a verification about to be sent (weight, parcels, volume,
// external appearance, carrier) and its internal notes, edited on the verification in memory; prints
// the shipment's label when the verification has a shipment, the company a shipping-service token and
// the device a label printer. "INVIA" closes it with true, back with nothing.
class VerificheDocConfirmDialog : public FullScreenDialogPage {
    Q_OBJECT
public:
    explicit VerificheDocConfirmDialog(std::shared_ptr<VerificheDoc> verifica, QWidget* parent = nullptr);

    // True after "INVIA".
    static QCoro::Task<bool> show(QWidget* context, std::shared_ptr<VerificheDoc> verifica);

    QPlainTextEdit* notes() const { return m_notes; }
    // Null unless the label can be printed.
    QPushButton* printLabelButton() const { return m_printLabel; }

    QCoro::Task<> editPeso();
    QCoro::Task<> editColli();
    QCoro::Task<> editVolume();
    QCoro::Task<> editAspettoEsteriore();
    QCoro::Task<> editAspettoEsterioreDescr();
    QCoro::Task<> editVettore();
    QCoro::Task<> printLabelAndWait();

private:
    void redraw();
    QCoro::Task<std::optional<double>> askNumber(int decimals, double value, QString title);

    std::shared_ptr<VerificheDoc> m_verifica;
    QVBoxLayout* m_fields;
    QPointer<QWidget> m_shown;
    QPlainTextEdit* m_notes;
    QPointer<QPushButton> m_printLabel;
};
