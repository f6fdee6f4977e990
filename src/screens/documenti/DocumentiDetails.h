#pragma once

#include "core/EventBus.h"
#include "models/DocT.h"
#include "shell/BaseFragmentState.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QTabBar>
#include <functional>
#include <memory>
#include <optional>

class ArticoliFragment;
class BackGuard;
class QStackedWidget;

// The editor of one document: the catalogue (while editable), the rows, the transport, the profit
// analysis and the summary, one tab each in the page's app bar, all kept alive. Each row confirmed in
// the row editor is stored at once with the header; leaving stores the header, or deletes a document
// left without rows. It closes its page with a DetailResult holding the document.
class DocumentiDetails : public BaseFragmentState {
    Q_OBJECT
public:
    enum class Tab { articoli, dettaglio, trasporto, analisi, riepilogo };
    // The row editor: the confirmed row, or none when left without confirming.
    using RowEditor = std::function<QCoro::Task<std::optional<DocR>>(QWidget* context,
                                                                     std::shared_ptr<DocT> doc, DocR row)>;

    DocumentiDetails(std::shared_ptr<DocT> doc, ScaffoldBloc* scaffoldBloc, QWidget* parent = nullptr);

    static void setRowEditor(RowEditor editor);
    static QString tabText(Tab tab);

    const std::shared_ptr<DocT>& doc() const { return m_doc; }
    // The rows shown by the rows page: stored ones newest first, then the ones added here.
    const QList<DocR>& rows() const { return *m_rows; }
    bool loaded() const { return m_loaded; }
    QList<Tab> tabs() const { return m_tabs; }
    int currentIndex() const { return m_currentIndex; }
    Tab currentTab() const { return m_tabs.value(m_currentIndex); }
    void setCurrentIndex(int index);
    QTabBar* tabBar() const { return m_tabBar; }
    // The page of the tab, none when the tab is absent or the rows are not loaded yet.
    QWidget* page(Tab tab) const;

    // An article picked or scanned in the catalogue: a new row for it through the row editor.
    QCoro::Task<> newRow(Articoli articolo);
    // A row tapped on the rows page: the row editor on it.
    QCoro::Task<> editRow(DocR row);
    // Asks to leave as the back key does.
    void requestBack();
    // The document turned out confirmed elsewhere and the header is as stored: the page closes, keeping
    // nothing of its own, and the list shows the document as stored.
    void leaveAsStored();

    void refreshAppBar() override;
    QWidget* buildLeftIcon() override;
    void onBarcodeScanned(const QString& barcode) override;
    bool readsBarcodes() const override;
    QCoro::Task<bool> onWillPopCallback() override;

protected:
    QCoro::Task<bool> loadData() override;
    QWidget* buildHasData() override;
    void initEventBus() override;
    void doneEventBus() override;

private:
    static QList<Tab> tabsOf(const DocT& doc);
    // Edits the row until it is stored or left: a failed store shows its error and reopens the editor.
    QCoro::Task<std::optional<DocR>> editAndPost(DocR row);
    void rowStored(const DocR& row);
    void onTabChanged(int index);
    QCoro::Task<> enterRiepilogo();
    void redrawRiepilogo();
    void buildPages();
    void onFirstLayoutOf(QObject* screen);

    std::shared_ptr<DocT> m_doc;
    std::shared_ptr<QList<DocR>> m_rows;
    bool m_loaded = false;
    QList<Tab> m_tabs;
    QList<QPointer<QWidget>> m_pages;
    int m_currentIndex = 0;
    bool m_appBarHanded = false;
    bool m_leftSaved = false;
    bool m_leftDeleted = false;
    QPointer<QTabBar> m_tabBar;
    QPointer<ArticoliFragment> m_catalogue;
    QPointer<BackGuard> m_guard;
    QStackedWidget* m_stack = nullptr;
    EventSubscription m_firstLayout;
};
