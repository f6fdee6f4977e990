#pragma once

#include "screens/articoli/ArticoloQuantitaDialog.h"

#include <QCoro/QCoroTask>
#include <optional>

// "Modifica esistenza": the new stock of an article in the current warehouse, as typed. An empty text
// confirms 0, a valid new stock; the caller sends it.
class RettificaRapidaEditRowDialog : public ArticoloQuantitaDialog {
    Q_OBJECT
public:
    explicit RettificaRapidaEditRowDialog(const Articoli& articolo, QWidget* parent = nullptr);

    // The typed stock, or none when the page was left without confirming.
    static QCoro::Task<std::optional<double>> show(QWidget* context, Articoli articolo);

protected:
    void confirm() override { close(typedNumber()); }
};
