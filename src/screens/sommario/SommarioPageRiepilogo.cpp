/*
 * Shows the totals of the summary and reads them on demand: building the body starts a read when
 * the loaded key differs from the wanted one, and the end of the read builds the body again. The
 * two keys, with the loading, building and failed flags, decide whether the wait widget, the error
 * or the totals are shown.
 */
#include "screens/sommario/SommarioPageRiepilogo.h"

#include "core/DecimalsManager.h"
#include "models/Sommario.h"
#include "shell/ItemInfo.h"
#include "shell/ItemInfoHeader.h"
#include "shell/ItemTwoInfo.h"
#include "widgets/ContentWaitWidget.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
QString summaryAmount(double value) {
    return DecimalsManager::fmtDG(value, false, true);
}

BaseFragment embeddedView() {
    BaseFragment view;
    view.embedded = true;
    return view;
}

ItemInfoBase::Frame headed(const QString& header) {
    ItemInfoBase::Frame frame;
    frame.header = header;
    return frame;
}

ItemTwoInfo* twoTotals(const QString& header, const QString& title1, double value1, const QString& title2,
                       double value2) {
    ItemTwoInfo::Fields fields;
    fields.title1 = title1;
    fields.value1 = summaryAmount(value1);
    fields.title2 = title2;
    fields.value2 = summaryAmount(value2);
    return new ItemTwoInfo(fields, headed(header));
}
} // namespace

SommarioPageRiepilogo::SommarioPageRiepilogo(QString refreshKey, QWidget* parent)
    : BaseFragmentState(embeddedView(), parent), m_refreshKey(std::move(refreshKey)) {
    setObjectName(QStringLiteral("sommarioRiepilogo"));
}

// An unchanged key does nothing, so a parent may pass it on again at no cost.
void SommarioPageRiepilogo::setRefreshKey(const QString& refreshKey) {
    if (refreshKey == m_refreshKey)
        return;
    m_refreshKey = refreshKey;
    rebuild();
}

// At most one read runs at a time. If the key goes from "A" to "B" while "A" is being read, the
// wait widget stays; when "A" ends, the keys still differ and the rebuild starts the read for "B".
QWidget* SommarioPageRiepilogo::buildHasData() {
    if (m_loadedKey != m_refreshKey && !m_loading) {
        // The read may end before the call returns; the body is then built here, not by the read.
        m_building = true;
        loadTotals(m_refreshKey);
        m_building = false;
    }
    // Compared again because a read that ended inside the call above has already set m_loadedKey.
    if (m_loadedKey != m_refreshKey)
        return new ContentWaitWidget;
    return m_failed ? buildHasError() : buildTotals();
}

// The key is taken by value, so the result is filed under the key the read began with, whatever
// m_refreshKey has become.
QCoro::Task<> SommarioPageRiepilogo::loadTotals(QString refreshKey) {
    QPointer<SommarioPageRiepilogo> self(this);
    m_loading = true;
    // Both reads fill a local value, and the members change together once both have ended or one
    // has failed.
    Totals read;
    bool failed = false;
    try {
        auto totalling = Sommario::findTotals();
        read.totals = co_await std::move(totalling);
        auto casse = Sommario::findTotalsCasse();
        read.casse = co_await std::move(casse);
    } catch (const std::exception&) {
        failed = true;
    }
    // The page may have gone while the reads were suspended, so no member is touched before this
    // test.
    if (!self || !mounted())
        co_return;
    m_loading = false;
    m_totals = std::move(read);
    m_failed = failed;
    // Set after a failure too: the error body then stays until a new key comes, where otherwise
    // the rebuild would start the same read over and over.
    m_loadedKey = refreshKey;
    // A key that changed meanwhile reads again.
    if (!m_building)
        rebuild();
}

QWidget* SommarioPageRiepilogo::buildTotals() const {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A kind that has no entry in the map reads as 0.0 and is shown as a zero total.
    const auto& t = m_totals.totals;
    column->addWidget(twoTotals(QStringLiteral("Totale documenti"), QStringLiteral("Emessi"),
                                t.value(QStringLiteral("C")), QStringLiteral("Ricevuti"),
                                t.value(QStringLiteral("F"))));
    // Payments are stored negative; 0.0 - x never shows a "-0".
    column->addWidget(twoTotals(QStringLiteral("Entrate e Uscite"), QStringLiteral("Incassi"),
                                t.value(QStringLiteral("I")), QStringLiteral("Pagamenti"),
                                0.0 - t.value(QStringLiteral("P"))));
    column->addWidget(ItemInfoHeader::normal(QStringLiteral("Casse")));
    for (const SommariCasse& cassa : m_totals.casse) {
        ItemInfo::Fields fields;
        fields.title = cassa.cassaName();
        fields.value = summaryAmount(cassa.importo);
        auto* row = new ItemInfo(fields);
        row->setObjectName(QStringLiteral("cassa%1").arg(cassa.cassa));
        column->addWidget(row);
    }
    // The stretch takes the spare height and keeps the rows together at the top.
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("riepilogoTotals"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the content, so the caller has one widget to own.
    scroll->setWidget(content);
    return scroll;
}
