#pragma once

#include "screens/articoli/ArticoliPageState.h"
#include "shell/BaseState.h"

#include <QPointer>

class BottomNavigationBar;
class QVBoxLayout;

// The catalogue of the open company's articles, in three pages chosen with the bottom bar: "Elenco",
// "Categorie" and "Offerte". Each page publishes its own app bar and filters; choosing a page builds
// it afresh from the preferences.
class ArticoliFragment : public BaseState {
    Q_OBJECT
public:
    explicit ArticoliFragment(BaseListFragment view, QWidget* parent = nullptr);
    // The catalogue of a document's tab: prices for the document, articles handed to `onArticoloSelected`.
    ArticoliFragment(BaseListFragment view, std::shared_ptr<DocT> docT,
                     std::function<void(const Articoli&)> onArticoloSelected, QWidget* parent = nullptr);

    int currentIndex() const { return m_index; }
    void setCurrentIndex(int index);
    // The state of the page shown.
    ArticoliPageState* activePage() const { return m_page; }
    BottomNavigationBar* bottomBar() const { return m_bar; }

private:
    void buildPage();

    ArticoliInnerFragment m_view;
    int m_index = ArticoliInnerFragment::elenco;
    QVBoxLayout* m_layout;
    QVBoxLayout* m_pageLayout;
    QPointer<ArticoliPageState> m_page;
    BottomNavigationBar* m_bar;
};
