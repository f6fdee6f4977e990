#pragma once

#include "core/EventBus.h"
#include "models/ClientiFornitori.h"
#include "widgets/InkWell.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>

class QLabel;
class QHBoxLayout;
class ShrinkToFitLabel;

// A row of the party lists: the state icons, the name and the balance over the codes, the town, the VAT
// and fiscal codes and the remaining credit. The row shares its party with the list and re-reads it
// when ChangedClienteFornitore names it.
class ClientiFornitoriListItem : public InkWell {
    Q_OBJECT
public:
    static inline const QColor saldoPositivo = QColor::fromRgba(0xFF198754);
    static inline const QColor saldoNegativo = QColor::fromRgba(0xFFDC3545);
    static inline const QColor saldoZero = QColor::fromRgba(0xFF303F9F);

    using Open = std::function<void(std::shared_ptr<ClientiFornitori>)>;

    ClientiFornitoriListItem(std::shared_ptr<ClientiFornitori> party, Open onOpen, QWidget* parent = nullptr);

    const ClientiFornitori& party() const { return *m_party; }
    // Draws the row again from its party.
    void redraw();

    // Whether the balances of parties of that kind are shown (the parameter `showSaldiCF`).
    static bool showSaldoContabile(const QString& flagCF);
    static QColor saldoColor(double saldo);
    static QColor fidoColor(double fidoShow);

private:
    QCoro::Task<> reload();

    std::shared_ptr<ClientiFornitori> m_party;
    QHBoxLayout* m_icons;
    ShrinkToFitLabel* m_ragSociale;
    QLabel* m_saldo;
    QLabel* m_codice;
    QLabel* m_codStrutturato;
    QLabel* m_comune;
    QLabel* m_pivaCF;
    QLabel* m_fido;
    EventSubscription m_changed;
};
