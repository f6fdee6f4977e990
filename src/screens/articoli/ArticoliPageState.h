#pragma once

#include "core/EventBus.h"
#include "models/Articoli.h"
#include "screens/articoli/ArticoliInnerFragment.h"
#include "shell/BaseFragmentStateList.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class QMenu;
class ArticoliBaseItemState;

// What the three pages of the catalogue share: title, add and print actions, the article list over
// the page's filters, the three layouts, the tap on an article, the scan into the search and the
// reload when a new article is saved.
class ArticoliPageState : public BaseFragmentStateList<Articoli> {
    Q_OBJECT
public:
    static inline const QString printInventarioText = QStringLiteral("Stampa inventario");
    static inline const QString printErrorText = QStringLiteral("Si è verificato un errore");
    // Pages of articles held in full on each side of those shown.
    static constexpr int pagesKept = 2;

    explicit ArticoliPageState(ArticoliInnerFragment fragment, QWidget* parent = nullptr);

    int page() const { return m_page; }
    // The filters every page starts from, read from the preferences.
    static QVariantMap commonAdditiveFilters();
    // Gross prices: the document's flag inside a document, else the page's own choice.
    bool lordo();
    // The page's "prezziLordi" filter, else the server parameter `isGuest`.
    bool prezziLordiFilter();

    // Inside a document: its description and row count.
    QString titleText() const override;
    QString subtitleText() const override;
    bool backIcon() const override;
    QWidget* buildLeftIcon() override;
    // Inside a document only while shown: the document's other tabs own the app bar meanwhile.
    void refreshAppBar() override;
    bool addIcon() const override;
    void onAddIconPressed() override;
    bool filterIcon() const override { return true; }
    bool useCardLayout() const override;
    bool useSingleLayout() const override;
    QList<QWidget*> buildActions() override;
    FilterItems buildFilterDrawerItems() override;
    // Outside a document the code becomes the search; inside, the article of the barcode goes to the
    // document, or the not-found warning sounds.
    void onBarcodeScanned(const QString& barcode) override;
    bool readsBarcodes() const override;

    QCoro::Task<> addArticolo();
    QCoro::Task<> scanInDocumento(QString barcode);
    QCoro::Task<> printInventario();

protected:
    // The page's own keys on top of the common filters.
    virtual void addPageFilters(QVariantMap&) const {}
    // Every layout shows the loaded rows one for one, in their order: then far pages may be dropped.
    virtual bool showsRowsInOrder() const { return true; }

    std::unique_ptr<ListModelBloc<Articoli>> createModelsBloc() override;
    QWidget* buildItem(const Articoli& item) override;
    // The list, whose article rows that scroll out of view show the articles coming into it.
    QWidget* buildList(const Items& items, bool hasReachedMax) override;
    QWidget* buildCardItem(const Articoli& item) override;
    QWidget* buildSingleItem(const Articoli& item) override;
    void initEventBus() override;
    void doneEventBus() override;

    // The tap on an article: inside a document it goes to the document; in the picker it closes the
    // selection page with the article; elsewhere the item opens the article's detail itself.
    std::function<void(const Articoli&)> onTap();

private:
    void openMenu(QWidget* anchor);
    // An item that refreshed itself writes the article back into the loaded rows, so items built
    // again (a resize, another layout) show it as it is now.
    QWidget* keptCurrent(ArticoliBaseItemState* item);
    bool bindRow(QWidget* cell, int index);

    int m_page;
    std::shared_ptr<DocT> m_docT;
    std::function<void(const Articoli&)> m_onArticoloSelected;
    QPointer<QMenu> m_menu;
    EventSubscription m_changedArticolo;
    EventSubscription m_changedInDoc;
};
