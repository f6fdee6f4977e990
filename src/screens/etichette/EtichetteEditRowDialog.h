#pragma once

#include "models/Etichette.h"
#include "screens/articoli/ArticoloQuantitaDialog.h"

#include <QCoro/QCoroTask>
#include <optional>

// "Numero etichette": the number of labels of one label row. Confirming an empty or zero text asks for
// one label; nothing is saved here, the caller saves the row it gets back.
class EtichetteEditRowDialog : public ArticoloQuantitaDialog {
    Q_OBJECT
public:
    explicit EtichetteEditRowDialog(Etichette row, QWidget* parent = nullptr);

    // The row with the confirmed number, or none when the page was left without confirming.
    static QCoro::Task<std::optional<Etichette>> show(QWidget* context, Etichette row);

protected:
    void confirm() override;

private:
    Etichette m_row;
};
