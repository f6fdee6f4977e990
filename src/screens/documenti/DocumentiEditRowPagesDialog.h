#pragma once

#include "models/Articoli.h"
#include "models/DocR.h"
#include "models/DocT.h"
#include "shell/FullScreenDialogPage.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <memory>
#include <optional>

class BottomNavigationBar;
class DocumentiRowSchedaFragment;
class ScaffoldBloc;
class QStackedWidget;

// The full-screen editor of one document row: "Nuova riga" or "Modifica riga", the row card and pages on
// the row's article chosen in a bottom bar. It edits a copy of the row; "CONFERMA", or Return typed by a
// person, checks the copy (stock, quantity, minimum price) and gives it back, anything else leaves the
// given row as it was. Nothing is stored here, and a scan is refused while it is open.
class DocumentiEditRowPagesDialog : public FullScreenDialogPage {
    Q_OBJECT
public:
    enum class PagesType { SCHEDA, IMMAGINI, NOTE, MOVIMENTI, TAGLIECOLORI };

    DocumentiEditRowPagesDialog(DocT doc, DocR row, QWidget* parent = nullptr);
    ~DocumentiEditRowPagesDialog() override;

    // The confirmed row, or none when the editor was left without confirming.
    static QCoro::Task<std::optional<DocR>> show(QWidget* context, DocT doc, DocR row);

    bool isNew() const { return m_row->id < 1; }
    // Whether the edited row may be handed back; a refusal is shown as a toast (or asked).
    QCoro::Task<bool> validate();

    const DocR& row() const { return *m_row; }
    bool loading() const { return m_loading; }
    bool notFound() const { return m_notFound; }
    QList<PagesType> pageTypes() const;
    BottomNavigationBar* bottomBar() const { return m_bar; }
    DocumentiRowSchedaFragment* scheda() const { return m_scheda; }
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Page {
        PagesType type;
        QWidget* view;
    };

    QCoro::Task<> load();
    void buildPages();
    void addPage(PagesType type, QWidget* view);
    QCoro::Task<> confirm();
    // The stock check: the quantity fits the available stock (plus what the row already held).
    QCoro::Task<bool> checkEsistenza();

    std::shared_ptr<DocT> m_doc;
    std::shared_ptr<DocR> m_row;
    const double m_quantitaIniziale;
    std::optional<Articoli> m_articolo;
    bool m_loading = true;
    bool m_notFound = false;
    int m_currentIndex = 0;
    std::unique_ptr<ScaffoldBloc> m_scaffoldBloc;
    QList<Page> m_pages;
    QStackedWidget* m_body;
    BottomNavigationBar* m_bar = nullptr;
    DocumentiRowSchedaFragment* m_scheda = nullptr;
};
