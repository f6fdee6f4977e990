#pragma once

#include "core/OVDateTime.h"
#include "widgets/BarrierDialog.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QVariantMap>
#include <optional>

class ItemInfo;
class QVBoxLayout;
class TextPrezzo;

// The till dialog of a cash-in or payment: the registration date and how the total is split over the
// company's cash registers. The first register takes whatever the others leave, and no other register
// may take more than the first one holds; an amount below zero is refused and changes nothing.
class EstrattoContoConfirmDialog : public BarrierDialog {
    Q_OBJECT
public:
    struct Result {
        OVDateTime dataReg;
        // Amount by cash-register code.
        QVariantMap importi;
    };

    static inline const QColor headerColor = QColor::fromRgba(0xFFF7BC88);
    static inline const QColor importoColor = QColor::fromRgba(0xFF303F9F);

    EstrattoContoConfirmDialog(QWidget* context, const QString& flagCF, double total);

    // Shows the dialog; none when it was left without CONFERMA.
    static QCoro::Task<std::optional<Result>> ask(QWidget* context, QString flagCF, double total);

    const OVDateTime& dataReg() const { return m_dataReg; }
    const QVariantMap& importi() const { return m_importi; }
    // The register codes with a row, in order.
    QStringList codes() const;
    // The row of the register with that code.
    QWidget* registerRow(const QString& code) const;
    QWidget* dataRow() const;

    QCoro::Task<> editRegister(QString code);
    QCoro::Task<> editData();

private:
    struct Register {
        QString code;
        QString name;
        QWidget* row;
        TextPrezzo* amount;
    };

    void resetToFirst();
    void redraw();
    QWidget* buildRegisterRow(const QString& code, const QString& name, TextPrezzo*& amount);
    void rebuildData();

    double m_total;
    OVDateTime m_dataReg;
    QVariantMap m_importi;
    QString m_cassa1;
    QList<Register> m_registers;
    QVBoxLayout* m_dataHolder = nullptr;
    QWidget* m_data = nullptr;
};
