/*
 * Finds the article for a code, runs the stock adjustment on it and inserts it in the list when
 * that succeeds. The list model is given a loader that returns no rows, so what is listed comes
 * from the inserts in onArticolo().
 */
#include "screens/articoli/RettificaRapidaFragment.h"

#include "models/ArticoliServerActions.h"
#include "models/Barcodes.h"
#include "screens/articoli/RettificaRapidaListItem.h"
#include "shell/WidgetViewContext.h"

namespace {
// The list holds only what this screen appends.
QCoro::Task<QList<Articoli>> noArticoli(QString, QVariantMap, int, int) {
    co_return QList<Articoli>();
}
} // namespace

RettificaRapidaFragment::RettificaRapidaFragment(BaseListFragment view, QWidget* parent)
    : ScanListFragment<Articoli>(std::move(view), parent) {
    setObjectName(QStringLiteral("RettificaRapidaFragment"));
}

std::unique_ptr<ListModelBloc<Articoli>> RettificaRapidaFragment::createModelsBloc() {
    return std::make_unique<ListModelBloc<Articoli>>(&noArticoli);
}

QWidget* RettificaRapidaFragment::buildItem(const Articoli& item) {
    return new RettificaRapidaListItem(item);
}

// A text shorter than six characters is first an article code ("123" is 00123), then a barcode.
QCoro::Task<std::optional<Articoli>> RettificaRapidaFragment::findArticolo(QString code) {
    // Five characters still count as a code. A code that is not found falls through to the barcode
    // lookup, where a longer text goes directly.
    if (code.length() <= codiceMaxLength) {
        auto finding = Articoli::findByCodice(code);
        std::optional<Articoli> articolo = co_await std::move(finding);
        if (articolo)
            co_return articolo;
    }
    auto finding = Barcodes::findArticolo(code);
    co_return co_await std::move(finding);
}

QCoro::Task<> RettificaRapidaFragment::onArticolo(Articoli articolo) {
    QPointer<RettificaRapidaFragment> self(this);
    WidgetViewContext context(this);
    // Shared with the adjustment, so what it writes into the article is still there to be inserted
    // below, and the object outlives the wait even if the page does not.
    const auto adjusted = std::make_shared<Articoli>(std::move(articolo));
    auto adjusting = ArticoliServerActions::showRettificaSaldi(context, adjusted);
    const bool done = co_await std::move(adjusting);
    if (self && done)
        modelsBloc().insert(*adjusted);
}
