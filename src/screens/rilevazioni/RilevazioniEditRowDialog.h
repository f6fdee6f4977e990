#pragma once

#include "models/InvR.h"
#include "shell/FullScreenDialogPage.h"

#include <QCoro/QCoroTask>
#include <optional>

class ArticoloQuantita;
class TextNotifier;

// The full-screen editor of the quantity of one stock count row: "Nuova riga" for a row not yet
// stored, "Modifica riga" otherwise. "CONFERMA" (or the pad's confirm) refuses a zero quantity and
// otherwise gives the row back with the typed value as its entered quantity.
class RilevazioniEditRowDialog : public FullScreenDialogPage {
    Q_OBJECT
public:
    static constexpr int maxLength = 6;

    explicit RilevazioniEditRowDialog(InvR row, QWidget* parent = nullptr);

    // The row with its quantity set, or none when the page was left without confirming.
    static QCoro::Task<std::optional<InvR>> show(QWidget* context, InvR row);

    bool isNew() const { return m_row.isNew(); }
    TextNotifier* quantita() const { return m_quantita; }
    ArticoloQuantita* body() const { return m_body; }

    // The text as a number, "," read as the decimal sign; an unreadable text counts as 0.
    static double quantitaValue(const QString& text);
    // What a stored row's text starts with: the quantity the confirmed value will replace.
    static QString initialText(const InvR& row);

private:
    void confirm();
    // An article created in the block for the row's barcode becomes the row's article.
    void articoloChanged(const Articoli& articolo);

    InvR m_row;
    TextNotifier* m_quantita;
    ArticoloQuantita* m_body;
};
