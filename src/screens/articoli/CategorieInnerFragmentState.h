#pragma once

#include "screens/articoli/ArticoliPageState.h"

// The page "Categorie": walks down the category tree; each level lists its subcategories and the
// articles linked to its category, the top level the top categories and the articles without one.
// Back climbs one level before it leaves the screen.
class CategorieInnerFragmentState : public ArticoliPageState {
    Q_OBJECT
public:
    explicit CategorieInnerFragmentState(ArticoliInnerFragment fragment, QWidget* parent = nullptr);

    // The current category; none at the top level.
    std::optional<QString> categoria() const { return m_categoria; }
    bool isInSubcategory() const;

    // The code of the category that a category row names: up to six characters after "@C".
    static QString categoriaOf(const Articoli& row);
    // Moves to the category (none or empty: the top level) and reloads; nothing when already there.
    void _changeCurrentCategoria(std::optional<QString> codice);
    // One level up; false at the top level.
    QCoro::Task<bool> _performGoBackCategoria();

    QCoro::Task<bool> onWillPopCallback() override;

protected:
    void addPageFilters(QVariantMap& filters) const override;
    // The grid sorts the rows into the strip and the tiles, which takes them all.
    bool showsRowsInOrder() const override { return false; }
    QWidget* buildItem(const Articoli& item) override;
    QWidget* buildCardItem(const Articoli& item) override;
    QWidget* buildGrid(const Items& items, bool hasReachedMax) override;
    // Square tiles, at most 150 wide for the categories of the top level and 250 for the articles inside
    // a category.
    int gridColumns(int gridWidth) const override;
    double gridTileAspect() const override { return 1.0; }

private:
    std::function<void()> enter(const Articoli& row);
    std::function<void()> goBack();
    QWidget* buildStrip(const Items& stripRows);

    std::optional<QString> m_categoria;
};
