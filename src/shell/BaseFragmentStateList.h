#pragma once

#include "data/ListModelBloc.h"
#include "shell/BaseFragmentStateListBase.h"
#include "widgets/ContentWaitWidget.h"

#include <QVBoxLayout>

// The list frame over a ListModelBloc of T: the body follows the model's state (waiting, error, empty,
// rows), the rows shown in one of three layouts (list, card grid, one item per page), each with the
// bottom loader while more rows may come. Only the cells in view are built.
template <typename T> class BaseFragmentStateList : public BaseFragmentStateListBase {
public:
    using Items = typename ListModelBloc<T>::Items;

    using BaseFragmentStateListBase::BaseFragmentStateListBase;

    ListModelBloc<T>& modelsBloc() const { return static_cast<ListModelBloc<T>&>(modelsBlocBase()); }

protected:
    virtual std::unique_ptr<ListModelBloc<T>> createModelsBloc() = 0;
    virtual QWidget* buildItem(const T& item) = 0;
    virtual QWidget* buildCardItem(const T&) { return hiddenView(); }
    virtual QWidget* buildSingleItem(const T&) { return hiddenView(); }
    // A divider of zero height in the list layout; nothing in the others.
    virtual QWidget* buildSeparator(const T&) { return nullptr; }

    virtual QWidget* buildList(const Items& items, bool hasReachedMax) {
        return showItems(LazyListView::Mode::List, items, hasReachedMax);
    }
    virtual QWidget* buildGrid(const Items& items, bool hasReachedMax) {
        return showItems(LazyListView::Mode::Grid, items, hasReachedMax);
    }
    QWidget* buildSingleLayout(const Items& items, bool hasReachedMax) {
        return showItems(LazyListView::Mode::Pages, items, hasReachedMax);
    }

    // The items the layouts show now (null for rows the model dropped).
    const Items& shownItems() const { return m_shown; }
    // The shown row at the index for a cell coming into view: null past the rows, or while the model
    // fetches its page again.
    std::shared_ptr<T> rowAt(int index) {
        if (index < 0 || index >= m_shown.size())
            return nullptr;
        // Without dropped pages the shown items may be the screen's own (rows added or left out).
        if (modelsBloc().pagesKept() == 0)
            return m_shown.at(index);
        std::shared_ptr<T> row = modelsBloc().showRow(index);
        // The rows the model dropped go from here too.
        m_shown = modelsBloc().items();
        return row;
    }

    std::unique_ptr<ListModelBlocBase> createModelsBlocBase() override { return createModelsBloc(); }
    int loadedCount() const override { return modelsBloc().itemsCount(); }

    QWidget* buildForState() override {
        const auto& state = modelsBloc().state();
        switch (state.kind()) {
        case ListModelState<T>::Kind::Error:
            return buildError();
        case ListModelState<T>::Kind::Uninitialized:
            return new ContentWaitWidget;
        case ListModelState<T>::Kind::Loaded:
            break;
        }
        if (state.items().isEmpty())
            return buildEmpty();
        if (useSingleLayout())
            return buildSingleLayout(state.items(), state.hasReachedMax());
        if (useCardLayout())
            return buildGrid(state.items(), state.hasReachedMax());
        return buildList(state.items(), state.hasReachedMax());
    }

    QWidget* buildCell(LazyListView::Mode mode, int index) override {
        if (index >= m_shown.size())
            return buildBottomLoader();
        const std::shared_ptr<T> row = rowAt(index);
        if (!row)
            return nullptr;
        const T& item = *row;
        switch (mode) {
        case LazyListView::Mode::Grid:
            return buildCardItem(item);
        case LazyListView::Mode::Pages:
            return buildSingleItem(item);
        case LazyListView::Mode::List:
            break;
        }
        return withSeparator(buildItem(item), buildSeparator(item));
    }

private:
    static QWidget* hiddenView() {
        auto* view = new QWidget;
        view->setFixedHeight(0);
        return view;
    }

    static QWidget* withSeparator(QWidget* item, QWidget* separator) {
        if (!separator)
            return item;
        auto* cell = new QWidget;
        auto* column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(item);
        column->addWidget(separator);
        return cell;
    }

    // Keeps the cells already built while the rows keep their places (pages appended, rows the model had
    // dropped brought back), up to the first row replaced.
    QWidget* showItems(LazyListView::Mode mode, const Items& items, bool hasReachedMax) {
        const int revision = modelsBloc().revision();
        const bool append = layoutView() && layoutView()->mode() == mode && revision == m_shownRevision &&
                            items.size() >= m_shown.size();
        const int keepBefore = append ? firstReplaced(items) : 0;
        m_shown = items;
        m_shownRevision = revision;
        LazyListView* view = layoutViewFor(mode, items.size() + (hasReachedMax ? 0 : 1), append, keepBefore);
        // The bottom loader is no row for the keyboard.
        view->setTrailingCells(hasReachedMax ? 0 : 1);
        return view;
    }

    int firstReplaced(const Items& items) const {
        for (int i = 0; i < m_shown.size(); ++i)
            if (m_shown.at(i) && items.at(i) && m_shown.at(i) != items.at(i))
                return i;
        return m_shown.size();
    }

    Items m_shown;
    int m_shownRevision = -1;
};
