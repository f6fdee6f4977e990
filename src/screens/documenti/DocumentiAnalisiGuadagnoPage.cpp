/*
 * Computes the profit figures of a document asynchronously and draws them as two bands of totals
 * above a scrolling list of items. Each request clears the old result, waits for the new one and
 * rebuilds the page, so the drawing code only reads the stored outcome. A request counter and a
 * guarded pointer keep an answer that comes too late from touching the page. The first request
 * starts with the event bus setup; later ones come from the refresh button or from callers of the
 * public refresh.
 */
#include "screens/documenti/DocumentiAnalisiGuadagnoPage.h"

#include "shell/ItemFiveInfo.h"
#include "shell/ItemInfoHeader.h"
#include "shell/ItemThreeInfo.h"
#include "shell/ItemTwoInfo.h"
#include "widgets/ContentErrorWidget.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

DocumentiAnalisiGuadagnoPage::DocumentiAnalisiGuadagnoPage(BaseFragment view, std::shared_ptr<DocT> doc,
                                                           QWidget* parent)
    : DocumentiDetailPage(std::move(view), parent), m_doc(std::move(doc)) {
    setObjectName(QStringLiteral("DocumentiAnalisiGuadagnoPage"));
}

void DocumentiAnalisiGuadagnoPage::initEventBus() {
    DocumentiDetailPage::initEventBus();
    refreshData();
}

void DocumentiAnalisiGuadagnoPage::refreshData() {
    runAnalisi();
}

// The page has three states: no result and no failure means waiting, a failure shows the error, a
// result shows the figures. Clearing both fields at the start puts it back to waiting.
QCoro::Task<> DocumentiAnalisiGuadagnoPage::runAnalisi() {
    QPointer<DocumentiAnalisiGuadagnoPage> self(this);
    // Only the latest request shows its figures.
    const int generation = ++m_generation;
    m_analisi.reset();
    m_failed = false;
    // A page that is not mounted or still waiting is not rebuilt here; the fields are already set
    // for when its content is built.
    if (mounted() && !isWaiting())
        rebuild();
    std::optional<AnalisiGuadagno> analisi;
    try {
        auto computing = AnalisiGuadagno::createAnalisiGuadagno(*m_doc);
        analisi = co_await std::move(computing);
    } catch (const std::exception&) {
        // The message of the exception is dropped: the page only shows that the analysis failed.
        analisi.reset();
    }
    // The page may be destroyed during the wait, so self is tested before any member is read. With
    // two quick refreshes the first run holds 1 and the second 2; when the first resumes, 1
    // differs from 2 and its result is discarded.
    if (!self || generation != m_generation)
        co_return;
    m_analisi = std::move(analisi);
    // Derived from the result, so the failure flag and the figures can never both be set.
    m_failed = !m_analisi;
    if (mounted() && !isWaiting())
        rebuild();
}

QList<QWidget*> DocumentiAnalisiGuadagnoPage::buildActions() {
    return {appBarButton(QStringLiteral("refreshAction"), AppIcons::Icon::Refresh, this,
                         [this] { refreshData(); })};
}

// The failure is tested first, because a failed run also leaves the result empty and would
// otherwise look like one still in progress.
QWidget* DocumentiAnalisiGuadagnoPage::buildHasData() {
    if (m_failed) {
        auto* error = new ContentErrorWidget;
        error->setObjectName(QStringLiteral("analisiError"));
        return error;
    }
    if (!m_analisi)
        return buildWaiting();
    return buildAnalisi(*m_analisi);
}

QWidget* DocumentiAnalisiGuadagnoPage::buildAnalisi(const AnalisiGuadagno& analisi) const {
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("analisiBody"));
    paintWhite(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ItemTwoInfo::Fields totaliFields;
    totaliFields.title1 = QStringLiteral("Totale documento");
    totaliFields.value1 = analisi.formattedValore();
    totaliFields.title2 = QStringLiteral("Costo");
    totaliFields.value2 = analisi.formattedCosto();
    auto* totali = new ItemTwoInfo(totaliFields);
    totali->setObjectName(QStringLiteral("totali"));
    column->addWidget(totali);
    ItemThreeInfo::Fields ricaviFields;
    ricaviFields.title1 = QStringLiteral("Ricavo");
    ricaviFields.value1 = analisi.formattedRicavo();
    ricaviFields.title2 = QStringLiteral("% Ricarico");
    ricaviFields.value2 = analisi.formattedRicarico();
    ricaviFields.title3 = QStringLiteral("% Margine");
    ricaviFields.value3 = analisi.formattedMargine();
    auto* ricavi = new ItemThreeInfo(ricaviFields);
    ricavi->setObjectName(QStringLiteral("ricavi"));
    column->addWidget(ricavi);
    column->addWidget(ItemInfoHeader::normal(QStringLiteral("Dettaglio analisi")));

    // Only the items go into the scroll area, so the totals and the heading stay in view however
    // long the list is.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("analisiItems"));
    paintWhite(list);
    auto* items = new QVBoxLayout(list);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(0);
    for (const AnalisiGuadagnoItem& item : analisi.items) {
        auto* band = new QWidget;
        // A plain child widget does not paint its palette's window colour unless it fills its
        // background itself.
        band->setAutoFillBackground(true);
        QPalette grey = band->palette();
        grey.setColor(QPalette::Window, QColor::fromRgba(0xFFEEEEEE));
        band->setPalette(grey);
        auto* bandRow = new QVBoxLayout(band);
        bandRow->setContentsMargins(4, 2, 4, 2);
        auto* descrizione = new ShrinkToFitLabel(item.descrizione, 16, 12);
        descrizione->setObjectName(QStringLiteral("itemDescrizione"));
        bandRow->addWidget(descrizione);
        items->addWidget(band);
        ItemFiveInfo::Fields valori;
        valori.title1 = QStringLiteral("Valore");
        valori.value1 = item.formattedValore();
        valori.title2 = QStringLiteral("Costo");
        valori.value2 = item.formattedCosto();
        valori.title3 = QStringLiteral("Ricavo");
        valori.value3 = item.formattedRicavo();
        valori.title4 = QStringLiteral("% Ricarico");
        valori.value4 = item.formattedRicarico();
        valori.title5 = QStringLiteral("% Margine");
        valori.value5 = item.formattedMargine();
        items->addWidget(new ItemFiveInfo(valori));
    }
    // Takes up the spare height, so that a few items stay together at the top instead of spreading
    // over the page.
    items->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    return body;
}
