#pragma once

#include "api/ApiModelResult.h"
#include "core/EventBus.h"
#include "models/Articoli.h"
#include "models/ListiniPrezzi.h"
#include "screens/articoli/ArticoliListiniMixin.h"
#include "shell/DetailCardFragment.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class ArticoliDetails;
class ViewContext;
class QVBoxLayout;

// The card page of the article detail: the article's data, stock, price lists, barcode and
// classification, editable cell by cell while the screen edits the article. It drives the app bar
// while shown (edit, confirm, close) and confirms the edited article to the ERP server.
class ArticoliSchedaFragment : public DetailCardFragment, public ArticoliListiniHost {
    Q_OBJECT
public:
    using Picker = std::function<QCoro::Task<std::optional<QString>>(ViewContext&)>;
    using Change = std::function<QCoro::Task<bool>(Articoli&, QString)>;

    static constexpr int addBarcodeHeight = 40;
    static constexpr int barcodeMinLength = 6;

    ArticoliSchedaFragment(BaseFragment view, ArticoliDetails& details, QWidget* parent = nullptr);

    QString titleText() const override { return QStringLiteral("Articolo"); }
    QList<QWidget*> buildActions() override;

    // The first check the article fails, as its message; none when it passes.
    static std::optional<QString> _validate(const Articoli& articolo);
    QCoro::Task<> _confirm() override;

    ArticoliListiniMixin& listini() { return m_listini; }

    QCoro::Task<> _editDescrizione();
    QCoro::Task<> _editCodStrutturato();
    QCoro::Task<> _editTaglie();
    QCoro::Task<> _editColori();
    QCoro::Task<> addBarcode();
    // A selection page, whose picked code goes through the article's change operation.
    QCoro::Task<> selectCode(Picker pick, Change change);

    // The gross (`lordo`) or net price typed for the row, the other worked out at the VAT rate.
    static void applyPrezzo(ListiniPrezzi& row, double value, bool lordo,
                            std::optional<double> percentualeIVA);

    QString codiceArticolo() const override;
    QList<const ListiniPrezzi*> filteredListiniPrezzi(const QList<ListiniPrezzi>& rows) const override;
    void onListiniTap(ListiniPrezzi row, bool lordo) override;
    bool listiniTappable() const override;

protected:
    void buildCells(QVBoxLayout* column) override;

private:
    // Sends the article with the rows, then stores article, barcode and rows in one transaction.
    static QCoro::Task<ApiModelResult> sendAndStore(std::shared_ptr<Articoli> articolo,
                                                    std::optional<QList<ListiniPrezzi>> listini);
    QCoro::Task<> editPrezzo(ListiniPrezzi row, bool lordo);
    QCoro::Task<> rettificaSaldi();
    QCoro::Task<> preOrdine();
    QCoro::Task<> refreshFromEvent();
    // The article being edited, or none when the screen is not editing.
    std::shared_ptr<Articoli> editedArticolo() const;
    void addAltreInformazioni(QVBoxLayout* column, const Articoli& articolo);

    ArticoliDetails& m_details;
    ArticoliListiniMixin m_listini;
    EventSubscription m_changedArticolo;
};
