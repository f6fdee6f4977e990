#pragma once

#include "models/ClientiFornitori.h"
#include "shell/RecordRow.h"
#include "widgets/InkWell.h"

#include <functional>
#include <memory>

class QLabel;
class QHBoxLayout;
class ShrinkToFitLabel;

// A row of the party lists: the state icons, the name and the balance over the codes, the town, the VAT
// and fiscal codes and the remaining credit. The list shows the row the party again whenever it changes.
class ClientiFornitoriListItem : public InkWell, public RecordRow<ClientiFornitori> {
    Q_OBJECT
public:
    static inline const QColor saldoPositivo = QColor::fromRgba(0xFF198754);
    static inline const QColor saldoNegativo = QColor::fromRgba(0xFFDC3545);
    static inline const QColor saldoZero = QColor::fromRgba(0xFF303F9F);

    using Open = std::function<void(std::shared_ptr<ClientiFornitori>)>;

    ClientiFornitoriListItem(std::shared_ptr<ClientiFornitori> party, Open onOpen, QWidget* parent = nullptr);

    const ClientiFornitori& party() const { return *m_party; }
    void showRecord(const ClientiFornitori& party) override;
    // Draws the row again from its party.
    void redraw();

    // Whether the balances of parties of that kind are shown (the parameter `showSaldiCF`).
    static bool showSaldoContabile(const QString& flagCF);
    static QColor saldoColor(double saldo);
    static QColor fidoColor(double fidoShow);

private:
    std::shared_ptr<ClientiFornitori> m_party;
    QHBoxLayout* m_icons;
    ShrinkToFitLabel* m_ragSociale;
    QLabel* m_saldo;
    QLabel* m_codice;
    QLabel* m_codStrutturato;
    QLabel* m_comune;
    QLabel* m_pivaCF;
    QLabel* m_fido;
};
