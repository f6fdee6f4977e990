#pragma once

#include "models/DocR.h"
#include "models/DocT.h"
#include "models/ListiniPrezzi.h"
#include "screens/articoli/ArticoliListiniMixin.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class ArticoliDetailUCA;
class QScrollArea;
class QVBoxLayout;

// The "Scheda" page of the row editor: the row's cells (description, codes and VAT, packs, quantity and
// return flag, price with its origin ribbon, discounts and discounted price, the party's last price and the
// total, unit conversion, last cost and minimum price, batch or serial, price lists, stock, note). Each
// confirmed edit goes at once to the row through its own change operation; nothing is stored here.
class DocumentiRowSchedaFragment : public QWidget, public ArticoliListiniHost {
    Q_OBJECT
public:
    DocumentiRowSchedaFragment(std::shared_ptr<const DocT> doc, std::shared_ptr<DocR> row,
                               QWidget* parent = nullptr);

    QString codiceArticolo() const override;
    // The stored rows of lists other than "UPZ" with a price.
    QList<const ListiniPrezzi*> filteredListiniPrezzi(const QList<ListiniPrezzi>& rows) const override;
    // Applies the list to the row.
    void onListiniTap(ListiniPrezzi row, bool lordo) override;
    bool listiniTappable() const override { return true; }

    ArticoliListiniMixin& listini() { return m_listini; }
    double ultimoCosto() const { return m_ultimoCosto; }
    const std::optional<ListiniPrezzi>& ultimoPrezzo() const { return m_upz; }

    // Draws the cells again from the row.
    void redraw();

Q_SIGNALS:
    // The party's last price for the article was looked up (found or not).
    void ultimoPrezzoLoaded();

private:
    QCoro::Task<> loadUltimoPrezzo();

    void addCells(QVBoxLayout* column);
    void addDescrizione(QVBoxLayout* column);
    void addCodici(QVBoxLayout* column);
    void addConfezioni(QVBoxLayout* column);
    void addQuantitaPrezzo(QVBoxLayout* column);
    void addSconti(QVBoxLayout* column);
    void addUltimoPrezzoTotale(QVBoxLayout* column);
    void addConversione(QVBoxLayout* column);
    void addUCA(QVBoxLayout* column);
    void addLotti(QVBoxLayout* column);
    void addListini(QVBoxLayout* column);
    void addSaldi(QVBoxLayout* column);
    void addNote(QVBoxLayout* column);
    QWidget* buildUltimoPrezzo() const;
    QColor prezzoScontatoColor() const;

    // A change of the row, given the row and its document.
    using RowChange = std::function<QCoro::Task<>(DocR& row, const DocT& doc)>;
    // Runs the change on the row and document, kept alive while it runs; shows what it refuses and draws
    // the card again; whether it went through.
    QCoro::Task<bool> apply(RowChange change);
    QCoro::Task<> editDescrizione();
    QCoro::Task<> editCodiceIVA();
    QCoro::Task<> editConfezioni();
    QCoro::Task<> editQuantita();
    QCoro::Task<> editPrezzo();
    QCoro::Task<> editSconto(int slot, double current);
    QCoro::Task<> chooseLotto();
    QCoro::Task<> editLotto(QString title, QString initial);
    QCoro::Task<> editNote();
    QCoro::Task<> changeListino(ListiniPrezzi prezzo);
    // A typed price or discount: contract rows first lose their note under the Zambrela variant.
    void markManuale();

    std::shared_ptr<const DocT> m_doc;
    std::shared_ptr<DocR> m_row;
    const bool m_canEditPrezzi;
    ArticoliListiniMixin m_listini;
    std::optional<ListiniPrezzi> m_upz;
    double m_ultimoCosto = 0;
    QScrollArea* m_scroll;
    QPointer<ArticoliDetailUCA> m_uca;
};
