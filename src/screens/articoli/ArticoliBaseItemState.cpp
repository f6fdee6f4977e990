/*
 * Holds one catalogue article and rebuilds or updates a single body widget whenever that article
 * changes. Two paths replace the article: rebind(), when the item is reused for another one, and
 * refresh(), when a change event names its code. Both end in fresh content, which the subclass
 * supplies through buildContent() or updateContent(). The binding counter links the two paths, so
 * that a slow refresh cannot overwrite an article bound after it started.
 */
#include "screens/articoli/ArticoliBaseItemState.h"

#include "core/AppEvents.h"
#include "screens/articoli/ZoomFragment.h"
#include "shell/DetailPage.h"
#include "shell/OverlayRoute.h"
#include "widgets/AppColors.h"
#include "widgets/SlantArticoloPurchasedBefore.h"
#include "widgets/SlantRibbonWidget.h"

#include <QPointer>
#include <QVBoxLayout>

ArticoliBaseItemState::ArticoliBaseItemState(Articoli articolo, std::shared_ptr<DocT> docT, bool lordo,
                                             OnTap onTap, QWidget* parent)
    : InkWell(parent), m_articolo(std::move(articolo)), m_docT(std::move(docT)), m_lordo(lordo),
      m_onTap(std::move(onTap)), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    // A control of the keyboard too: Return opens the article as a tap does.
    setTapAction([this] { tap(); });
    // Each item hears every article change and reacts only to its own code, compared at the time
    // of the event, so a rebound item follows its new article.
    m_changed = eventbus().listen<ChangedArticoloEvent>(this, [this](const ChangedArticoloEvent& event) {
        if (event.codice == m_articolo.codice)
            refresh();
    });
}

// The order of the tests is the priority: an article both in contract and on offer gets the
// contract ribbon, and a pellavo customer hides all the others. The card flag matters to the
// contract ribbon alone.
std::optional<SlantRibbon> ArticoliBaseItemState::ribbon(const Articoli& articolo, bool clientePellavo,
                                                         bool card) {
    if (clientePellavo)
        return SlantRibbon::pellavo();
    if (articolo.inContratto())
        return SlantRibbon::contratto(card);
    if (articolo.inOfferta())
        return SlantRibbon::offerta();
    if (articolo.listUPZ)
        return SlantRibbon::upz();
    return std::nullopt;
}

QColor ArticoliBaseItemState::prezzoColor(const Articoli& articolo) {
    return AppColors::priceColor(articolo.listTipo, articolo.listUPZ);
}

QString ArticoliBaseItemState::prezzo() const {
    return m_lordo ? m_articolo.formattedPrezzoScL() : m_articolo.formattedPrezzoScN();
}

QString ArticoliBaseItemState::prezzoOriginale() const {
    return m_lordo ? m_articolo.formattedPrezzoOriginaleScL() : m_articolo.formattedPrezzoOriginaleScN();
}

// The old body leaves the layout and is hidden at once, but is destroyed only when control returns
// to the event loop, so a handler of one of its children may still be running. The new body is set
// in m_body before buildContent(), as the event filter compares against it.
void ArticoliBaseItemState::redraw() {
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("itemBody"));
    m_body->setAttribute(Qt::WA_TranslucentBackground);
    // The corner elements follow the body, which a reused item lays out again at its own size.
    m_body->installEventFilter(this);
    m_layout->addWidget(m_body);
    buildContent(m_body);
    // An item already polished does not polish a new body until it is shown, and is measured before.
    if (testAttribute(Qt::WA_WState_Polished))
        m_body->ensurePolished();
}

// The article, the price flag and the counter change before updateContent() runs, so the subclass
// already reads the new values there. This path does not emit refreshed().
void ArticoliBaseItemState::rebind(Articoli articolo, bool lordo) {
    m_articolo = std::move(articolo);
    m_lordo = lordo;
    ++m_binding;
    if (!updateContent())
        redraw();
}

// The ribbon belongs to the body and goes with it at the next redraw. The top-right corner is what
// selects the card form.
void ArticoliBaseItemState::placeRibbon(QWidget* body, SlantRibbon::Corner corner) {
    const auto shown = ribbon(m_articolo, isClientePellavo(), corner == SlantRibbon::Corner::TopRight);
    if (shown)
        new SlantRibbonWidget(*shown, corner, body);
}

bool ArticoliBaseItemState::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_body && event->type() == QEvent::Resize) {
        for (auto* ribbonWidget : m_body->findChildren<SlantRibbonWidget*>(Qt::FindDirectChildrenOnly))
            ribbonWidget->place();
        // The mark sits on the bottom edge: in a body 120 high, a mark 30 high is moved to y = 90.
        for (auto* marker : m_body->findChildren<SlantArticoloPurchasedBefore*>(Qt::FindDirectChildrenOnly))
            marker->move(0, m_body->height() - marker->height());
    }
    return InkWell::eventFilter(watched, event);
}

// A handler given at construction replaces the opening of the detail page; it does not run in
// addition to it.
void ArticoliBaseItemState::tap() {
    if (m_onTap)
        m_onTap(m_articolo);
    else
        goToDetail();
}

QCoro::Task<> ArticoliBaseItemState::goToDetail() {
    auto pushing = DetailPage::push(this, 1, m_articolo, false);
    co_await std::move(pushing);
}

QCoro::Task<> ArticoliBaseItemState::zoomImage() {
    auto page = std::make_unique<ZoomFragment>(m_articolo);
    auto pushing = OverlayRoute::push(this, std::move(page), OverlayRoute::Kind::Page);
    co_await std::move(pushing);
}

// The caller drops the returned task and the coroutine runs on by itself, so the item may be
// destroyed or bound again during any wait. The results are therefore gathered in locals and reach
// the item only at the end.
QCoro::Task<> ArticoliBaseItemState::refresh() {
    QPointer<ArticoliBaseItemState> self(this);
    // If the refresh starts at binding 4 and a rebind makes it 5, the check at the end differs and
    // the result is dropped.
    const quint64 binding = m_binding;
    // A copy, so that what is shown stays whole until every step has finished.
    auto articolo = std::make_shared<Articoli>(m_articolo);
    std::optional<DocRif> doc;
    std::optional<ClientiFornitori> party;
    if (m_docT)
        doc = static_cast<const DocRif&>(*m_docT);
    bool failed = false;
    try {
        if (m_docT) {
            auto reading = m_docT->clienteFornitoreModel();
            party = co_await std::move(reading);
        }
        auto inDoc = articolo->checkExistInDoc(doc);
        const bool exists = co_await std::move(inDoc);
        // Without a document the flag is forced to false, whatever the check answered.
        articolo->existInDoc = doc ? exists : false;
        auto saldi = articolo->refreshSaldi();
        co_await std::move(saldi);
        auto preOrdine = articolo->refreshPreOrdine();
        co_await std::move(preOrdine);
        // Prices are looked up at the document's date, or at the present moment when the item has
        // no document.
        const std::optional<OVDateTime> data =
            doc ? doc->dataDoc : std::optional<OVDateTime>(OVDateTime::now());
        auto pricing = articolo->findPrezzo(data, doc ? doc->listino : QString(), party, doc, 0);
        co_await std::move(pricing);
    } catch (const std::exception& e) {
        qWarning("Refreshing article %s: %s", qPrintable(articolo->codice), e.what());
        failed = true;
    }
    // After a failure the item keeps showing the previous article whole, and refreshed() is not
    // emitted.
    if (!self || failed || m_binding != binding)
        co_return;
    m_articolo = *articolo;
    redraw();
    Q_EMIT refreshed();
}
