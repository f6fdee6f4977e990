/*
 * Loads an article's price-list rows once, shows them in a collapsible panel and tracks which
 * prices were edited. fetchListini starts load, which takes m_state from Pending to Loaded or
 * Failed; changeListino swaps a row and setExpanded opens or closes the panel. Their changes are
 * announced by listiniChanged, on which the panel rebuilds its body from m_state, m_rows and the
 * host's filter.
 */
#include "screens/articoli/ArticoliListiniMixin.h"

#include "shell/ItemInfoHeader.h"
#include "shell/ItemTwoInfo.h"
#include "widgets/CircularProgressIndicator.h"
#include "widgets/MaterialColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int headerHeight = 40;
constexpr int waitHeight = 50;

void fill(QWidget* widget, const QColor& colour) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

QWidget* centredText(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("listiniMessage"));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(waitHeight);
    return label;
}

QVBoxLayout* listiniColumn(QWidget* widget) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}
} // namespace

// The host is kept by reference and must outlive any use of this object.
ArticoliListiniMixin::ArticoliListiniMixin(ArticoliListiniHost& host, QObject* parent)
    : QObject(parent), m_host(host) {}

QString ArticoliListiniMixin::headerText(bool expanded) {
    return expanded ? QStringLiteral("NASCONDI  LISTINI") : QStringLiteral("MOSTRA LISTINI");
}

void ArticoliListiniMixin::fetchListini() {
    // m_fetchStarted covers the time of the query, when m_state is still Pending; m_state covers
    // the blank article, which never sets m_fetchStarted.
    if (m_fetchStarted || m_state != State::Pending)
        return;
    const QString codice = m_host.codiceArticolo();
    if (codice.trimmed().isEmpty()) {
        // Loaded with no rows, so that the panel shows the empty text and not an endless wait.
        m_state = State::Loaded;
        emit listiniChanged();
        return;
    }
    m_fetchStarted = true;
    load(codice);
}

QCoro::Task<> ArticoliListiniMixin::load(QString codice) {
    QPointer<ArticoliListiniMixin> self(this);
    QList<ListiniPrezzi> rows;
    bool failed = false;
    try {
        auto finding = ListiniPrezzi::findForArticolo(codice);
        rows = co_await std::move(finding);
    } catch (const std::exception&) {
        // The error goes no further than this flag, which becomes State::Failed and the panel's
        // error text.
        failed = true;
    }
    // The object may have been destroyed during the query; no member may be touched before this
    // test.
    if (!self)
        co_return;
    // The original prices are kept apart because changeListino overwrites the rows in m_rows.
    for (const ListiniPrezzi& row : rows)
        m_loadedPrezzi.insert(row.listino, row.prezzo);
    m_rows += rows;
    m_state = failed ? State::Failed : State::Loaded;
    emit listiniChanged();
}

void ArticoliListiniMixin::setExpanded(bool expanded) {
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    emit listiniChanged();
}

// A row whose list was not loaded is ignored, and no signal is sent.
void ArticoliListiniMixin::changeListino(const ListiniPrezzi& row) {
    for (ListiniPrezzi& loaded : m_rows) {
        if (loaded.listino != row.listino)
            continue;
        loaded = row;
        // Compared with the loaded price, not with the last edit: from a loaded 10.0, a change to
        // 12.5 marks the list, and going back to 10.0 clears the mark.
        if (row.prezzo == m_loadedPrezzi.value(row.listino))
            m_changed.remove(row.listino);
        else
            m_changed.insert(row.listino);
        emit listiniChanged();
        return;
    }
}

QList<ListiniPrezzi> ArticoliListiniMixin::changedListini() const {
    QList<ListiniPrezzi> changed;
    // Walks the rows and not the set, because a QSet has no order.
    for (const ListiniPrezzi& row : m_rows)
        if (m_changed.contains(row.listino))
            changed << row;
    return changed;
}

QWidget* ArticoliListiniMixin::buildListiniExpandable() {
    auto* surround = new QWidget;
    surround->setObjectName(QStringLiteral("listiniPanel"));
    fill(surround, MaterialColors::grey200);
    QVBoxLayout* layout = listiniColumn(surround);
    auto* header = new QPushButton;
    header->setObjectName(QStringLiteral("listiniHeader"));
    header->setFixedHeight(headerHeight);
    header->setFlat(true);
    header->setCursor(Qt::PointingHandCursor);
    header->setStyleSheet(QStringLiteral("QPushButton { color: black; font-weight: 500; border: none; }"));
    layout->addWidget(header);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("listiniBody"));
    fill(body, Qt::white);
    listiniColumn(body);
    layout->addWidget(body);

    const auto refresh = [this, header, body] {
        header->setText(headerText(m_expanded));
        // takeAt hands over the layout item but not its widget, so both are deleted here.
        while (QLayoutItem* item = body->layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // The list is built only while the panel is open; a closed panel keeps an empty, hidden
        // body.
        if (m_expanded)
            body->layout()->addWidget(buildListiniList());
        body->setVisible(m_expanded);
    };
    connect(header, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
    // With surround as the context the connection ends with the panel, so refresh never runs on a
    // deleted header or body.
    connect(this, &ArticoliListiniMixin::listiniChanged, surround, refresh);
    // Fills the panel once now, as no signal may come before it is shown.
    refresh();
    return surround;
}

QWidget* ArticoliListiniMixin::buildListiniList() {
    // Also the case when fetchListini was never called.
    if (m_state == State::Pending) {
        auto* box = new QWidget;
        box->setFixedHeight(waitHeight);
        auto* row = new QHBoxLayout(box);
        row->addWidget(new CircularProgressIndicator(Qt::black), 0, Qt::AlignCenter);
        return box;
    }
    if (m_state == State::Failed)
        return centredText(QStringLiteral("Si è verificato un errore"));
    // These pointers lead into m_rows and hold only while that list is left alone, so they are
    // used within this call.
    const QList<const ListiniPrezzi*> shown = m_host.filteredListiniPrezzi(m_rows);
    if (shown.isEmpty())
        return centredText(QStringLiteral("Nessun listino"));
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("listiniRows"));
    QVBoxLayout* layout = listiniColumn(list);
    const bool tappable = m_host.listiniTappable();
    for (const ListiniPrezzi* row : shown) {
        layout->addWidget(ItemInfoHeader::grey(row->listinoDescrizione));
        ItemTwoInfo::Fields fields;
        fields.title1 = QStringLiteral("Prezzo Netto");
        fields.value1 = row->formattedPrezzoScN();
        fields.title2 = QStringLiteral("Prezzo Ivato");
        fields.value2 = row->formattedPrezzoScL();
        // When the host does not take taps, both callbacks stay unset.
        if (tappable) {
            // Copies the row: the tap comes after this call, when the pointer may no longer be
            // valid.
            fields.onTap1 = [this, copy = *row] {
                m_host.onListiniTap(copy, false);
            };
            fields.onTap2 = [this, copy = *row] {
                m_host.onListiniTap(copy, true);
            };
        }
        layout->addWidget(new ItemTwoInfo(std::move(fields)));
    }
    return list;
}
