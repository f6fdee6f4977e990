#pragma once

#include "models/ArticoloPreOrdine.h"
#include "screens/articoli/ArticoloQuantitaDialog.h"

#include <QCoro/QCoroTask>
#include <optional>

class ViewContext;

// "Preordine Articolo": how much of the article to book with its usual supplier, and a note. The
// quantity typed starts empty with the current pre-order as hint, so confirming without typing gives
// 0, which takes the article out of the pre-order.
class ArticoliPreOrdineDialog : public ArticoloQuantitaDialog {
    Q_OBJECT
public:
    static inline const QString noteHint = QStringLiteral("AGGIUNGI NOTA");

    explicit ArticoliPreOrdineDialog(ArticoloPreOrdine preOrdine, QWidget* parent = nullptr);

    // Builds the article's pre-order (a refusal goes to a plain toast and gives none), then gives the
    // pre-order as confirmed, or none when the page was left without confirming.
    static QCoro::Task<std::optional<ArticoloPreOrdine>> show(ViewContext& context, Articoli articolo);

    const ArticoloPreOrdine& preOrdine() const { return m_preOrdine; }

protected:
    void confirm() override;

private:
    // `noteSlot` holds the note cell, built again whenever the note changes.
    ArticoliPreOrdineDialog(ArticoloPreOrdine preOrdine, QWidget* noteSlot, QWidget* parent);
    QCoro::Task<> editNote();
    void showNote();

    ArticoloPreOrdine m_preOrdine;
    QWidget* m_noteSlot;
};
