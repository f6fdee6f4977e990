#pragma once

#include "models/Articoli.h"
#include "shell/EditableDetailState.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class QVBoxLayout;

// The detail of one article: its card, images, notes, stock movements and size-colour matrix, one page
// at a time under a bottom bar. The card edits a copy of the article that a successful confirmation
// takes over; a new article opens in editing, and the bar stays hidden while editing. Only the page
// shown exists: a page left is dropped and built anew when shown again. With the return flag a
// successful confirmation closes the screen with the stored article.
class ArticoliDetails : public EditableDetailState {
    Q_OBJECT
public:
    enum class PagesType { scheda, immagini, note, movimenti, taglieColori };

    static constexpr int detailKind = 1;

    ArticoliDetails(std::shared_ptr<Articoli> articolo, bool returnModel, ScaffoldBloc* scaffoldBloc,
                    QWidget* parent = nullptr);

    // The article the card shows and edits: the edit copy while editing, else the screen's article.
    std::shared_ptr<Articoli> articolo() const;
    // The article the screen was given; the pages are built from it.
    std::shared_ptr<Articoli> screenArticolo() const { return m_articolo; }
    bool editing() const override { return m_editing; }
    bool editingNew() const override { return articolo()->isNuovo; }
    bool returnModel() const { return m_returnModel; }
    // Whether a list price was changed on the card during this editing.
    bool modifiedListini() const { return m_modifiedListini; }
    void setModifiedListini() { m_modifiedListini = true; }
    // Both size/colour parameters on and an article with a size and a colour.
    bool showTaglieColori() const;

    QList<PagesType> pageTypes() const;
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    QWidget* currentPage() const { return m_current; }

    // Editing an existing article starts on a clone of it.
    QCoro::Task<> beginEditing() override;
    QCoro::Task<> endEditing(bool cancel) override;

    // Closes the screen with the confirmed article.
    void closeWith(const Articoli& confirmed);

    void refreshAppBar() override;
    QCoro::Task<bool> onWillPopCallback() override;

protected:
    // Nothing, unless a confirmation closed the screen.
    std::any leaveResult() const override;

private:
    struct Page {
        PagesType type;
        std::function<QWidget*()> build;
    };

    void addPage(PagesType type, std::function<QWidget*()> build);
    void showPage();
    void showEditing();

    std::shared_ptr<Articoli> m_articolo;
    std::shared_ptr<Articoli> m_editCopy;
    const bool m_returnModel;
    bool m_editing;
    bool m_modifiedListini = false;
    int m_currentIndex = 0;
    QList<Page> m_pages;
    QPointer<QWidget> m_current;
    QVBoxLayout* m_pageHolder = nullptr;
};
