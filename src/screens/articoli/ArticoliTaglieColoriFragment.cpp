/*
 * Loads an article's size and colour matrix and shows it as the page's only content.
 * createModelsBloc() wraps the single record from the server in a list of at most one item, so the
 * list base class can handle loading and errors. buildList() then hands that item to buildItem(),
 * which creates the matrix view.
 */
#include "screens/articoli/ArticoliTaglieColoriFragment.h"

#include "core/UserMessage.h"
#include "data/Params.h"
#include "screens/articoli/ArticoliTaglieColoriMatrixView.h"

ArticoliTaglieColoriFragment::ArticoliTaglieColoriFragment(Articoli articolo, BaseListFragment view,
                                                           bool backIcon, QWidget* parent)
    : BaseFragmentStateList<ArticoliTaglieColori>(std::move(view), parent), m_articolo(std::move(articolo)),
      m_backIcon(backIcon) {
    setObjectName(QStringLiteral("ArticoliTaglieColoriFragment"));
}

// Without parameters the answer is esistenza; only a rights value of exactly 0 selects
// disponibilitaContabile.
ArticoloTaglieColoriTipo ArticoliTaglieColoriFragment::tipo() {
    const auto params = Params::current();
    return params && params->rights.articoli_showsaldi == 0 ? ArticoloTaglieColoriTipo::disponibilitaContabile
                                                            : ArticoloTaglieColoriTipo::esistenza;
}

// The cast gives null when the body holds something else, such as the empty notice.
ArticoliTaglieColoriMatrixView* ArticoliTaglieColoriFragment::matrixView() const {
    return qobject_cast<ArticoliTaglieColoriMatrixView*>(bodyContent());
}

std::unique_ptr<ListModelBloc<ArticoliTaglieColori>> ArticoliTaglieColoriFragment::createModelsBloc() {
    // Copied into the loader, so a fetch does not reach back into the fragment for the code.
    const QString codice = m_articolo.codice;
    return std::make_unique<ListModelBloc<ArticoliTaglieColori>>(
        [codice](QString, QVariantMap, int, int) -> QCoro::Task<QList<ArticoliTaglieColori>> {
            auto fetching = ArticoliTaglieColori::fetch(codice, tipo());
            const ApiRecordResult<ArticoliTaglieColori> answer = co_await std::move(fetching);
            // A failed request is thrown as a message, while a successful one without a record
            // returns an empty list.
            if (!answer.result)
                throw UserMessage(loadError);
            QList<ArticoliTaglieColori> matrices;
            if (answer.record)
                matrices << *answer.record;
            co_return matrices;
        },
        view().additiveFilters.value_or(QVariantMap()), true);
}

QWidget* ArticoliTaglieColoriFragment::buildItem(const ArticoliTaglieColori& item) {
    const ArticoliTaglieColori::Matrice matrice = item.cleanedMatrice();
    // A record can exist and still have nothing left after cleaning; it then looks like an empty
    // page.
    if (matrice.isEmpty())
        return buildEmpty();
    return new ArticoliTaglieColoriMatrixView(matrice, m_articolo.codice);
}

// Needs at least one item, since constFirst() may not be called on an empty list.
QWidget* ArticoliTaglieColoriFragment::buildList(const Items& items, bool) {
    // One matrix fills the page; it is no list of rows.
    return buildItem(*items.constFirst());
}
