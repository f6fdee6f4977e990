#pragma once

#include "models/Articoli.h"
#include "shell/FullScreenDialogPage.h"

class ArticoloQuantita;
class TextNotifier;

// A full-screen editor of one number about an article: "CONFERMA" over the quantity block, whose text
// always starts empty with the current figure as its grey hint. The pad's confirm key confirms too.
class ArticoloQuantitaDialog : public FullScreenDialogPage {
    Q_OBJECT
public:
    // `extras` go under the article in the block.
    ArticoloQuantitaDialog(const QString& title, const Articoli& articolo, double current,
                           QWidget* parent = nullptr, const QList<QWidget*>& extras = {});

    ArticoloQuantita* block() const { return m_block; }
    // The typed text with "," read as the decimal sign; 0 when it is not a number.
    double typedNumber() const;

protected:
    virtual void confirm() = 0;

private:
    TextNotifier* m_value;
    ArticoloQuantita* m_block;
};
