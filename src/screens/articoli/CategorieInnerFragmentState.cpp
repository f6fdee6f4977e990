/*
 * Turns the article page into a category browser by switching between two filters, the top-level
 * flag and the current category code. A change of category removes one when it inserts the other,
 * and the absence of the flag is what marks being inside a category. Taps on category and back
 * rows, as well as a request to leave the page, go through _changeCurrentCategoria(), which
 * updates m_categoria and the filters before it calls filtersChanged(). The list and card builders
 * choose a widget by the row's type letter and leave other rows to the base class.
 */
#include "screens/articoli/CategorieInnerFragmentState.h"

#include "core/StringUtils.h"
#include "models/Categorie.h"
#include "screens/articoli/CategorieListRows.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QString categoriaKey = QStringLiteral("categoria");
const QString topLevelKey = QStringLiteral("categoria_NULL");
constexpr int stripHeight = 80;
constexpr int stripTileWidth = 80;
constexpr int topLevelTileMaxWidth = 150;
constexpr int articoloTileMaxWidth = 250;
} // namespace

CategorieInnerFragmentState::CategorieInnerFragmentState(ArticoliInnerFragment fragment, QWidget* parent)
    : ArticoliPageState(std::move(fragment), parent) {}

void CategorieInnerFragmentState::addPageFilters(QVariantMap& filters) const {
    filters.insert(topLevelKey, true);
}

bool CategorieInnerFragmentState::isInSubcategory() const {
    return !modelsBloc().additiveFilters().contains(topLevelKey);
}

int CategorieInnerFragmentState::gridColumns(int gridWidth) const {
    const int maxWidth = isInSubcategory() ? articoloTileMaxWidth : topLevelTileMaxWidth;
    // Division rounded up, so that no tile exceeds the maximum: a width of 400 gives (400 + 149) /
    // 150 = 3 columns at the top level and (400 + 249) / 250 = 2 inside a category. A width of 0
    // would give 0, hence the floor of 1.
    return std::max(1, (gridWidth + maxWidth - 1) / maxWidth);
}

QString CategorieInnerFragmentState::categoriaOf(const Articoli& row) {
    return StringUtils::subStr(row.codice, 3, 6);
}

void CategorieInnerFragmentState::_changeCurrentCategoria(std::optional<QString> codice) {
    QVariantMap& filters = additiveFilters();
    // Asking for the category that is already filtered on ends here, without a reload.
    if (filters.contains(categoriaKey) &&
        filters.value(categoriaKey).toString() == codice.value_or(QString()))
        return;
    // An empty code counts as the top level, so going back from a category whose parent is empty
    // ends there.
    if (codice && !codice->isEmpty()) {
        m_categoria = codice;
        filters.remove(topLevelKey);
        filters.insert(categoriaKey, *codice);
    } else {
        m_categoria.reset();
        filters.remove(categoriaKey);
        filters.insert(topLevelKey, true);
    }
    // Called last, when the filters and m_categoria agree again; any earlier, a reload could see
    // both keys or neither.
    filtersChanged();
}

// The result tells whether the request was used up: false only at the top level, where there is no
// level to climb.
QCoro::Task<bool> CategorieInnerFragmentState::_performGoBackCategoria() {
    if (!isInSubcategory())
        co_return false;
    QPointer<CategorieInnerFragmentState> self(this);
    const QString current = m_categoria.value_or(QString());
    std::optional<Categorie> categoria;
    try {
        auto reading = Categorie::findByCodice(current);
        categoria = co_await std::move(reading);
    } catch (...) {
        // An unreadable category is treated as a missing one: back to the top level.
    }
    // The page went away during the read, so no member may be touched; the request still counts as
    // handled.
    if (!self)
        co_return true;
    // A category that was not found leads to the top level, so a missing record cannot trap the
    // user inside it.
    _changeCurrentCategoria(categoria ? std::optional<QString>(categoria->parent) : std::nullopt);
    co_return true;
}

QCoro::Task<bool> CategorieInnerFragmentState::onWillPopCallback() {
    auto going = _performGoBackCategoria();
    const bool wentBack = co_await std::move(going);
    // Inverted, because true here lets the page be left: a step up uses the request, and only at
    // the top level does it go through.
    co_return !wentBack;
}

std::function<void()> CategorieInnerFragmentState::enter(const Articoli& row) {
    QPointer<CategorieInnerFragmentState> self(this);
    // The code is copied into the closure, since `row` is only a reference and the tap comes
    // later; `self` covers a page destroyed before the tap.
    return [self, codice = categoriaOf(row)] {
        if (self)
            self->_changeCurrentCategoria(codice);
    };
}

std::function<void()> CategorieInnerFragmentState::goBack() {
    QPointer<CategorieInnerFragmentState> self(this);
    return [self] {
        if (self)
            self->_performGoBackCategoria();
    };
}

QWidget* CategorieInnerFragmentState::buildItem(const Articoli& item) {
    const QString kind = item.elementTypeForList();
    if (kind == QLatin1String("H"))
        return CategorieListRows::header(item.descrizione);
    if (kind == QLatin1String("C"))
        return CategorieListRows::category(item.descrizione, enter(item));
    if (kind == QLatin1String("B"))
        return CategorieListRows::back(goBack());
    return ArticoliPageState::buildItem(item);
}

// There is no branch for "H" here, so header rows go to the base class together with the articles.
QWidget* CategorieInnerFragmentState::buildCardItem(const Articoli& item) {
    const QString kind = item.elementTypeForList();
    if (kind == QLatin1String("C"))
        return CategorieListRows::category(item.descrizione, enter(item));
    if (kind == QLatin1String("B"))
        return CategorieListRows::backCard(goBack());
    return ArticoliPageState::buildCardItem(item);
}

QWidget* CategorieInnerFragmentState::buildGrid(const Items& items, bool hasReachedMax) {
    // Inside a category the back and subcategory rows go to the strip and the grid holds the articles;
    // at the top level the grid holds the categories only.
    const bool inside = isInSubcategory();
    Items strip;
    Items tiles;
    for (const auto& row : items) {
        // Rows that neither test accepts are left out of the grid, such as "H" at both levels and
        // "A" at the top level.
        const QString kind = row->elementTypeForList();
        if (inside && (kind == QLatin1String("B") || kind == QLatin1String("C")))
            strip << row;
        else if (inside ? kind == QLatin1String("A") : kind == QLatin1String("C"))
            tiles << row;
    }
    QWidget* grid = ArticoliPageState::buildGrid(tiles, hasReachedMax);
    // At the top level the strip stays empty, so the grid is returned as it is, without a wrapping
    // page.
    if (strip.isEmpty())
        return grid;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildStrip(strip));
    column->addWidget(grid, 1);
    // The frame hid the kept grid when it last left the body.
    grid->show();
    return page;
}

QWidget* CategorieInnerFragmentState::buildStrip(const Items& stripRows) {
    auto* tiles = new QWidget;
    auto* row = new QHBoxLayout(tiles);
    row->setContentsMargins(0, 0, 0, 0);
    for (const auto& stripRow : stripRows) {
        // The back tile has the look of a category tile and shows its row's own description; only
        // the action differs.
        const bool back = stripRow->elementTypeForList() == QLatin1String("B");
        QWidget* tile =
            CategorieListRows::category(stripRow->descrizione, back ? goBack() : enter(*stripRow));
        tile->setFixedWidth(stripTileWidth);
        row->addWidget(tile);
    }
    row->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("categorieStrip"));
    scroll->setFixedHeight(stripHeight);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(tiles);
    scroll->setWidgetResizable(true);
    return scroll;
}
