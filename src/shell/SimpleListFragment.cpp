/*
 * Turns a table type into a ready list screen. The switch in createState picks the model class and
 * the title, and simpleList binds them to a SimpleListFragmentState of that model. The query comes
 * from the model's own createProvider, which is called only when the screen asks for its list
 * model, with the filters handed over then. Payments and lots also pass a builder for the widget
 * at the right end of a row.
 */
#include "shell/SimpleListFragment.h"

#include "data/Progressivi.h"
#include "models/AspEsteriori.h"
#include "models/Banche.h"
#include "models/Categorie.h"
#include "models/CategorieCF.h"
#include "models/CausaliMag.h"
#include "models/CodiciIVA.h"
#include "models/Colori.h"
#include "models/Comuni.h"
#include "models/FasceScontoCF.h"
#include "models/Listini.h"
#include "models/Lotti.h"
#include "models/Magazzini.h"
#include "models/Marche.h"
#include "models/Pagamenti.h"
#include "models/PosizioniArt.h"
#include "models/Reports.h"
#include "models/Stagioni.h"
#include "models/Taglie.h"
#include "models/Vettori.h"
#include "models/ZoneCF.h"
#include "shell/SimpleListFragmentState.h"
#include "widgets/AppColors.h"
#include "widgets/AppIcons.h"

namespace {
// T must have a static createProvider that takes the filters and returns the list model. T cannot
// be deduced from the arguments, so each call names it; this also lets a plain function such as
// &lottoTrailing convert to the TrailingBuilder.
template <typename T>
std::unique_ptr<BaseFragmentStateListBase>
simpleList(BaseListFragment view, const QString& title,
           typename SimpleListFragmentState<T>::TrailingBuilder trailing = {}) {
    return std::make_unique<SimpleListFragmentState<T>>(
        std::move(view), title, [](QVariantMap filters) { return T::createProvider(std::move(filters)); },
        std::move(trailing));
}

// Null means no star: buildItem then adds nothing and the text gets the whole row. The label is
// made without a parent and becomes a child of the row when the row's layout takes it in.
QWidget* pagamentoTrailing(const Pagamenti& pagamento) {
    if (!pagamento.isFavourite)
        return nullptr;
    auto* star = new QLabel;
    star->setObjectName(QStringLiteral("favouriteStar"));
    star->setPixmap(AppIcons::pixmap(AppIcons::Icon::Star, 20, AppColors::accent));
    return star;
}

// Unlike the star, this label is made for an empty lot too, only without text, so a lot's row has
// its lottoStock label in both cases.
QWidget* lottoTrailing(const Lotti& lotto) {
    auto* stock = new QLabel(lotto.isEmptyLotto() ? QString() : lotto.formattedEsistenza());
    stock->setObjectName(QStringLiteral("lottoStock"));
    QFont font = stock->font();
    font.setPixelSize(18);
    font.setWeight(QFont::Medium);
    stock->setFont(font);
    stock->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::neutralTextColor.name()));
    return stock;
}
} // namespace

std::unique_ptr<BaseFragmentStateListBase> SimpleListFragment::createState(SimpleListFragmentType type,
                                                                           BaseListFragment view) {
    using Type = SimpleListFragmentType;
    // Without a default label, a compiler that checks switches over enums can point out an
    // enumerator that has no case. A new table needs its case here and the include of its model.
    switch (type) {
    case Type::MARCHE:
        return simpleList<Marche>(view, QStringLiteral("Marche"));
    case Type::POSIZIONIART:
        return simpleList<PosizioniArt>(view, QStringLiteral("Posizioni Articoli"));
    case Type::PAGAMENTI:
        return simpleList<Pagamenti>(view, QStringLiteral("Pagamenti"), &pagamentoTrailing);
    case Type::CODICIIVA:
        return simpleList<CodiciIVA>(view, QStringLiteral("Codici IVA"));
    case Type::PROGRESSIVI:
        return simpleList<Progressivi>(view, QStringLiteral("Progressivi"));
    case Type::LISTINI:
        return simpleList<Listini>(view, QStringLiteral("Listini"));
    case Type::CATEGORIE_CF:
        return simpleList<CategorieCF>(view, QStringLiteral("Categorie"));
    case Type::ZONE_CF:
        return simpleList<ZoneCF>(view, QStringLiteral("Zone"));
    case Type::BANCHE:
        return simpleList<Banche>(view, QStringLiteral("Banche"));
    case Type::FASCIASCONTO_CF:
        return simpleList<FasceScontoCF>(view, QStringLiteral("Fasce di sconto"));
    case Type::CAUSALI_MAG:
        return simpleList<CausaliMag>(view, QStringLiteral("Causali di magazzino"));
    case Type::LOTTI:
        return simpleList<Lotti>(view, QStringLiteral("Lotti"), &lottoTrailing);
    case Type::MAGAZZINI:
        return simpleList<Magazzini>(view, QStringLiteral("Magazzino"));
    case Type::TAGLIE:
        return simpleList<Taglie>(view, QStringLiteral("Taglie"));
    case Type::COLORI:
        return simpleList<Colori>(view, QStringLiteral("Colori"));
    case Type::STAGIONI:
        return simpleList<Stagioni>(view, QStringLiteral("Stagioni"));
    case Type::ASP_ESTERIORI:
        return simpleList<AspEsteriori>(view, QStringLiteral("Aspetti esteriori"));
    case Type::VETTORI:
        return simpleList<Vettori>(view, QStringLiteral("Vettori"));
    // The title is the same as for CATEGORIE_CF, but the records are Categorie here and
    // CategorieCF there, so the title does not tell the two screens apart.
    case Type::CATEGORIA:
        return simpleList<Categorie>(view, QStringLiteral("Categorie"));
    case Type::REPORTS:
        return simpleList<Reports>(view, QStringLiteral("Report"));
    case Type::COMUNE:
        return simpleList<Comuni>(view, QStringLiteral("Comuni"));
    }
    // Each enumerator returns above, so only a value outside the enum gets here; the caller then
    // receives null.
    return nullptr;
}
