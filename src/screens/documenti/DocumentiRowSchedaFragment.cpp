/*
 * Shows one document row as a scrollable card and draws the whole card again after every change.
 * The constructor draws the cells from the row, then a zero timer starts the search for the
 * party's last price, which ends in a second drawing and a signal. A drawing replaces the content
 * of the scroll area and lets the add methods append their cells from top to bottom, so no cell
 * has to be kept in step with the row. Only the last cost widget is carried over from one drawing
 * to the next.
 */
#include "screens/documenti/DocumentiRowSchedaFragment.h"

#include "data/Params.h"
#include "models/ClientiFornitori.h"
#include "screens/articoli/ArticoliDetailUCA.h"
#include "shell/DetailCardFragment.h"
#include "shell/WidgetViewContext.h"

#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

// The right to edit prices is read once here and stays fixed for the life of the card; with no
// current Params it is false. The discount right is instead read again at each drawing.
DocumentiRowSchedaFragment::DocumentiRowSchedaFragment(std::shared_ptr<const DocT> doc,
                                                       std::shared_ptr<DocR> row, QWidget* parent)
    : QWidget(parent), m_doc(std::move(doc)), m_row(std::move(row)),
      m_canEditPrezzi(Params::current() && Params::current()->canEditPrezzi), m_listini(*this),
      m_scroll(new QScrollArea) {
    setObjectName(QStringLiteral("documentiRowScheda"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll->setObjectName(QStringLiteral("schedaBody"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_scroll);
    redraw();
    // Looked up on the next pass, so that the editor has connected to the card by then.
    QTimer::singleShot(0, this, [this] { loadUltimoPrezzo(); });
}

QString DocumentiRowSchedaFragment::codiceArticolo() const {
    return m_row->articolo;
}

// The pointers refer to the elements of the given list, so they are good only while that list
// lives unchanged.
QList<const ListiniPrezzi*>
DocumentiRowSchedaFragment::filteredListiniPrezzi(const QList<ListiniPrezzi>& rows) const {
    QList<const ListiniPrezzi*> shown;
    for (const ListiniPrezzi& row : rows)
        if (row.listino != QLatin1String("UPZ") && row.prezzo != 0)
            shown << &row;
    return shown;
}

void DocumentiRowSchedaFragment::onListiniTap(ListiniPrezzi row, bool) {
    changeListino(std::move(row));
}

QCoro::Task<> DocumentiRowSchedaFragment::loadUltimoPrezzo() {
    QPointer<DocumentiRowSchedaFragment> self(this);
    std::optional<ListiniPrezzi> found;
    try {
        auto reading = m_doc->clienteFornitoreModel();
        const std::optional<ClientiFornitori> party = co_await std::move(reading);
        if (party) {
            auto finding = ListiniPrezzi::findUPZ(*party, m_row->articolo);
            found = co_await std::move(finding);
        }
    } catch (const std::exception&) {
        // Without a readable last price the card shows "Nessuno".
    }
    // The card may have been closed during the search; storing the result, drawing and signalling
    // all need it alive.
    if (!self)
        co_return;
    m_upz = std::move(found);
    redraw();
    emit ultimoPrezzoLoaded();
}

void DocumentiRowSchedaFragment::redraw() {
    // Takes the cost widget out of the old cells before they are replaced, so that it does not go
    // with them; addUCA then puts the same instance back with its state.
    if (m_uca)
        m_uca->setParent(nullptr);
    DetailCardFragment::replaceCells(m_scroll, [this](QVBoxLayout* column) {
        // Comes before the cells because addListini builds its section from this same object.
        m_listini.fetchListini();
        addCells(column);
    });
}

void DocumentiRowSchedaFragment::addCells(QVBoxLayout* column) {
    addDescrizione(column);
    addCodici(column);
    addConfezioni(column);
    addQuantitaPrezzo(column);
    addSconti(column);
    addUltimoPrezzoTotale(column);
    addConversione(column);
    addUCA(column);
    addLotti(column);
    addListini(column);
    addSaldi(column);
    addNote(column);
}
