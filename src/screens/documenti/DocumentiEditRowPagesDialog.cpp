/*
 * Lets the user edit a copy of one document row and gives that copy back only once its checks
 * pass. The constructor shows a wait widget and starts load(), which reads the row's article and
 * then either shows an error or calls buildPages(). The row card receives the same shared m_doc
 * and m_row that validate() reads, and confirm() passes that row to close(). Coroutines that use
 * members after a co_await first test a QPointer, because the dialog may be destroyed while they
 * wait.
 */
#include "screens/documenti/DocumentiEditRowPagesDialog.h"

#include "data/Params.h"
// The images page keeps its pager in a guarded pointer that needs the full type.
#include "screens/articoli/ArticoliImagesPager.h"
#include "screens/articoli/ArticoliImmaginiFragment.h"
#include "screens/articoli/ArticoliMovimentiFragment.h"
#include "screens/articoli/ArticoliNoteFragment.h"
#include "screens/articoli/ArticoliTaglieColoriFragment.h"
#include "screens/documenti/DocumentiRowIcons.h"
#include "screens/documenti/DocumentiRowSchedaFragment.h"
#include "shell/OverlayRoute.h"
#include "shell/ScaffoldBloc.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppColors.h"
#include "widgets/BottomNavigationBar.h"
#include "widgets/ContentErrorWidget.h"
#include "widgets/ContentWaitWidget.h"
#include "widgets/DialogsCommon.h"

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {
using Icon = DocumentiRowIcons::Icon;

struct RowPageEntry {
    QString label;
    Icon icon;
};

RowPageEntry rowPageEntryOf(DocumentiEditRowPagesDialog::PagesType type) {
    using T = DocumentiEditRowPagesDialog::PagesType;
    switch (type) {
    case T::SCHEDA:
        return {QStringLiteral("Scheda"), Icon::AccountBoxOutline};
    case T::IMMAGINI:
        return {QStringLiteral("Immagini"), Icon::FolderImage};
    case T::NOTE:
        return {QStringLiteral("Note"), Icon::NoteOutline};
    case T::MOVIMENTI:
        return {QStringLiteral("Movimenti"), Icon::TrendingUp};
    case T::TAGLIECOLORI:
        return {QStringLiteral("Taglie e Colori"), Icon::TagMultiple};
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators points here
    // when a page type is added. This return only serves a value outside the enum.
    return {};
}

// Reads the current params at each call, so validate() goes by the rights in force at
// confirmation, not by those in force when the pages were built. Without params a default
// Permissions stands in, and callers need no null test.
Permissions rights() {
    const auto params = Params::current();
    return params ? params->rights : Permissions();
}
} // namespace

// The title reads row.id before the row is moved, since the base is initialised ahead of the
// members. m_quantitaIniziale reads m_row, so m_row must stay declared before it in the class.
DocumentiEditRowPagesDialog::DocumentiEditRowPagesDialog(DocT doc, DocR row, QWidget* parent)
    : FullScreenDialogPage(row.id < 1 ? QStringLiteral("Nuova riga") : QStringLiteral("Modifica riga"),
                           QStringLiteral("CONFERMA"), parent),
      m_doc(std::make_shared<DocT>(std::move(doc))), m_row(std::make_shared<DocR>(std::move(row))),
      m_quantitaIniziale(m_row->quantita), m_scaffoldBloc(std::make_unique<ScaffoldBloc>(nullptr)),
      m_body(new QStackedWidget) {
    setObjectName(QStringLiteral("documentiEditRowPagesDialog"));
    // There is nothing to confirm until the article is read; buildPages() shows the button again,
    // and it stays hidden when the article is missing.
    actionButton()->setVisible(false);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_body, 1);
    m_body->addWidget(new ContentWaitWidget);
    setBody(content);
    connect(this, &FullScreenDialogPage::actionTriggered, this, [this] { confirm(); });
    refuseScans();
    // Must come last: a QCoro task runs at once up to its first suspension, so buildPages() may
    // already need m_body inside its laid-out parent.
    load();
}

// Defined here because the header only forward-declares ScaffoldBloc, and destroying the
// unique_ptr needs the full type.
DocumentiEditRowPagesDialog::~DocumentiEditRowPagesDialog() = default;

QCoro::Task<std::optional<DocR>> DocumentiEditRowPagesDialog::show(QWidget* context, DocT doc, DocR row) {
    auto pushing = OverlayRoute::push(
        context, std::make_unique<DocumentiEditRowPagesDialog>(std::move(doc), std::move(row)),
        OverlayRoute::Kind::Sheet);
    const std::any result = co_await std::move(pushing);
    // The pointer form of any_cast gives null instead of throwing when the result is empty or
    // holds another type, so leaving without confirming ends as nullopt.
    if (const auto* edited = std::any_cast<DocR>(&result))
        co_return *edited;
    co_return std::nullopt;
}

void DocumentiEditRowPagesDialog::keyPressEvent(QKeyEvent* event) {
    // The keypad's Enter confirms as Return does.
    const bool confirming = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A key held down repeats its press event; only the first press confirms, and repeats go to
    // the base class like other keys.
    if (!confirming || event->isAutoRepeat()) {
        FullScreenDialogPage::keyPressEvent(event);
        return;
    }
    event->accept();
    confirm();
}

QCoro::Task<> DocumentiEditRowPagesDialog::load() {
    QPointer<DocumentiEditRowPagesDialog> self(this);
    std::optional<Articoli> articolo;
    try {
        auto reading = m_row->articoloModel();
        articolo = co_await std::move(reading);
    } catch (const std::exception&) {
        // An article that cannot be read counts as missing.
    }
    if (!self)
        co_return;
    m_articolo = std::move(articolo);
    m_notFound = !m_articolo;
    m_loading = false;
    if (m_notFound) {
        auto* error = new ContentErrorWidget;
        m_body->addWidget(error);
        m_body->setCurrentWidget(error);
        co_return;
    }
    buildPages();
}

// Takes over the view: it either joins the stack or, when a page of that type exists, is deleted
// at once. A caller must not use its pointer after a duplicate; m_scheda stays valid because it is
// the first page added.
void DocumentiEditRowPagesDialog::addPage(PagesType type, QWidget* view) {
    for (const Page& page : m_pages)
        if (page.type == type) {
            delete view;
            return;
        }
    m_pages << Page{type, view};
    m_body->addWidget(view);
}

void DocumentiEditRowPagesDialog::buildPages() {
    const Articoli& articolo = *m_articolo;
    const auto params = Params::current();
    BaseListFragment view;
    view.scaffoldBloc = m_scaffoldBloc.get();
    view.embedded = true;
    m_scheda = new DocumentiRowSchedaFragment(m_doc, m_row);
    addPage(PagesType::SCHEDA, m_scheda);
    addPage(PagesType::IMMAGINI, new ArticoliImmaginiFragment(articolo, view));
    addPage(PagesType::NOTE, new ArticoliNoteFragment(articolo, view));
    if (rights().articoli_movimenti)
        addPage(PagesType::MOVIMENTI, new ArticoliMovimentiFragment(articolo, view));
    if (params && params->gestioneTaglieColori && params->gestioneTaglieColoriAdv &&
        articolo.haveTaglieColori())
        addPage(PagesType::TAGLIECOLORI, new ArticoliTaglieColoriFragment(articolo, view));

    // The bar items follow the order of m_pages, so a bar index is also a page index even when
    // optional pages are left out. Without the movements right, for example, "Taglie e Colori"
    // moves from index 4 to index 3 in both.
    QList<BottomNavigationBar::Item> items;
    for (const Page& page : m_pages) {
        const RowPageEntry entry = rowPageEntryOf(page.type);
        // The icon is captured by value because entry ends with this iteration, while the bar
        // keeps the function to draw in the colour it passes.
        items << BottomNavigationBar::Item{entry.label, [icon = entry.icon](const QColor& colour) {
                                               return DocumentiRowIcons::pixmap(
                                                   icon, BottomNavigationBar::iconSize, colour);
                                           }};
    }
    m_bar = new BottomNavigationBar(items);
    m_bar->setObjectName(QStringLiteral("rowPagesBar"));
    connect(m_bar, &BottomNavigationBar::tapped, this, &DocumentiEditRowPagesDialog::setCurrentIndex);
    // The cast relies on the constructor giving the parent of m_body a QVBoxLayout; the bar lands
    // below the stack, which holds the stretch.
    static_cast<QVBoxLayout*>(m_body->parentWidget()->layout())->addWidget(m_bar);
    actionButton()->setVisible(true);
    setCurrentIndex(0);
}

QList<DocumentiEditRowPagesDialog::PagesType> DocumentiEditRowPagesDialog::pageTypes() const {
    QList<PagesType> types;
    for (const Page& page : m_pages)
        types << page.type;
    return types;
}

// Ignores an index outside m_pages, which also covers calls made before the pages exist. The page
// is chosen by its widget, not by number, because m_body still holds the wait widget at 0: page 0
// is the stack's second widget.
void DocumentiEditRowPagesDialog::setCurrentIndex(int index) {
    if (index < 0 || index >= m_pages.size())
        return;
    m_currentIndex = index;
    m_body->setCurrentWidget(m_pages[index].view);
    if (m_bar)
        m_bar->setCurrentIndex(index);
}

QCoro::Task<> DocumentiEditRowPagesDialog::confirm() {
    QPointer<DocumentiEditRowPagesDialog> self(this);
    // Return reaches this method even while the button is hidden, so the state is tested here too.
    if (m_loading || m_notFound)
        co_return;
    auto validating = validate();
    const bool valid = co_await std::move(validating);
    if (self && valid)
        close(*m_row);
}

QCoro::Task<bool> DocumentiEditRowPagesDialog::checkEsistenza() {
    QPointer<DocumentiEditRowPagesDialog> self(this);
    // Asks the row for its article again instead of using m_articolo, which was read when the
    // editor opened.
    auto reading = m_row->articoloModel();
    const std::optional<Articoli> articolo = co_await std::move(reading);
    if (!self)
        co_return false;
    // An article gone since the editor opened has no stock of its own left.
    double disponibile = !articolo ? 0 : m_doc->flagExtra ? articolo->esistenza : articolo->esistenzaFisc;
    // The stock already lacks what a stored row took, so that quantity is added back. With 3 in
    // stock and a stored row of 5, up to 8 passes and 9 is refused; a new row could take only 3.
    if (m_row->id > 0)
        disponibile += m_quantitaIniziale;
    if (m_row->quantita <= disponibile)
        co_return true;
    WidgetViewContext(this).toast(QStringLiteral("Impossibile confermare\nEsistenza negativa"));
    co_return false;
}

// The checks run in the order stock, quantity, minimum price, and the first refusal ends them with
// its own toast. Only the price check can end in a question. The stock counts only when the right
// asks for it, the row is not flagged flagReso and the document's isScarico() holds.
QCoro::Task<bool> DocumentiEditRowPagesDialog::validate() {
    QPointer<DocumentiEditRowPagesDialog> self(this);
    if (rights().documenti_check_esistenza && !m_row->flagReso && m_doc->isScarico()) {
        auto checking = checkEsistenza();
        const bool available = co_await std::move(checking);
        if (!self || !available)
            co_return false;
    }
    // NaN needs its own test because it compares unequal to 0. A negative quantity passes here.
    if (m_row->quantita == 0 || std::isnan(m_row->quantita)) {
        WidgetViewContext(this).toast(QStringLiteral("Quantità non valida"));
        co_return false;
    }
    if (m_row->checkMargineMin())
        co_return true;
    const auto params = Params::current();
    if (!params || !params->canDownMargineMin()) {
        WidgetViewContext(this).toast(QStringLiteral("Impossibile confermare, superato limite prezzo"));
        co_return false;
    }
    // Past the limit with permission to go below it, only a row whose tipoPrezzo is "M" needs the
    // user's answer; other rows pass unasked.
    if (m_row->tipoPrezzo != QLatin1String("M"))
        co_return true;
    auto asking = confirmDialog(this, QStringLiteral("Superato il limite del prezzo minimo, confermi?"),
                                QStringLiteral("Ok"), QStringLiteral("Attenzione"));
    co_return co_await std::move(asking);
}
