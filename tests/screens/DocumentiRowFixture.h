#pragma once

#include "DialogDriver.h"
#include "DocFixture.h"
#include "ScreenWindow.h"

#include <QString>
#include <memory>
#include <optional>

class DocumentiEditRowPagesDialog;
class DocumentiRowSchedaFragment;

// A company with articles, stock in the warehouse "M1", price lists and a customer document, and a window
// over which the row editor opens.
class DocumentiRowFixture : public DocFixture {
protected:
    void SetUp() override;
    // The parameters of the device (warehouse "M1") with the rights and columns given.
    void loadRowParams(const QVariantMap& rights = {}, const QVariantMap& columns = {});
    void addSaldo(const QString& articolo, double esistenza, double esistenzaFisc);
    // A sales document (it takes goods out) for the customer C00001.
    static DocT vendita(bool lordo = false);
    // A row of the document for the article, priced as given; stored (id above 0) when `stored`.
    static DocR riga(const DocT& doc, const QString& articolo, double prezzo, double quantita, bool stored);

    // Opens the editor and waits until it has loaded.
    DocumentiEditRowPagesDialog* open(const DocT& doc, const DocR& row);
    DocumentiRowSchedaFragment* scheda() const;
    // Taps the cell of the card and answers its number dialog with the text.
    void enterNumber(const QString& cellTitle, const QString& text);
    void enterText(const QString& cellTitle, const QString& text);
    // CONFERMA; waits for the editor to close or for a toast or a question.
    void conferma();
    void back();

    ScreenWindow window;
    DocumentiEditRowPagesDialog* dialog = nullptr;
    std::shared_ptr<Outcome<std::optional<DocR>>> result;
};
