#pragma once

#include "core/EventBus.h"
#include "data/ListModelBloc.h"
#include "shell/BaseFragmentStateListBase.h"
#include "shell/RecordRow.h"
#include "widgets/ContentWaitWidget.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QVBoxLayout>
#include <exception>
#include <functional>
#include <optional>

// The list frame over a ListModelBloc of T: the body follows the model's state (waiting, error, empty,
// rows), the rows shown in one of three layouts (list, card grid, one item per page), each with the
// bottom loader while more rows may come. Only the cells in view are built.
template <typename T> class BaseFragmentStateList : public BaseFragmentStateListBase {
public:
    using Items = typename ListModelBloc<T>::Items;

    using BaseFragmentStateListBase::BaseFragmentStateListBase;

    ListModelBloc<T>& modelsBloc() const { return static_cast<ListModelBloc<T>&>(modelsBlocBase()); }

    // How a list of records stored on the device names a row's record (its id, guid or key) and reads it as
    // stored now, so that its rows, and the pages they open, follow the database rather than the copies
    // loaded; and what the user is told when the record of a tapped row is stored no more.
    struct StoredRecords {
        std::function<QVariant(const T&)> key;
        std::function<QCoro::Task<std::optional<T>>(QVariant key)> find;
        QString notStored;
    };

    // The record with that key changed elsewhere (confirmed, sent, refused, deleted): each loaded copy of
    // it becomes the record as stored now, which its row shows (in place where the row is a RecordRow), or
    // leaves the list when the record is stored no more; with `joins`, a record that no row holds joins on
    // top where the list's search and filters take it.
    QCoro::Task<> storedChanged(QVariant key, bool joins = false) {
        if (!m_stored.find || (!joins && modelsBloc().indexWhere(sameRecord(key)) < 0))
            co_return;
        QPointer<BaseFragmentStateListBase> self(this);
        std::optional<T> stored;
        try {
            auto finding = m_stored.find(key);
            stored = co_await std::move(finding);
        } catch (const std::exception& error) {
            // The rows stay as loaded.
            reportReadFailure(error);
            co_return;
        }
        if (!self)
            co_return;
        auto taking = takeStored(key, std::move(stored), joins);
        co_await std::move(taking);
    }

    // The record of a tapped row as stored now, for the page the row opens; the list takes it too. None,
    // and the user is told, when it is stored no more (its row leaves) or cannot be read. A new record,
    // not stored yet, is as it is.
    QCoro::Task<std::optional<T>> readStored(T row) {
        if (!m_stored.find || row.isNew())
            co_return row;
        QPointer<BaseFragmentStateListBase> self(this);
        const QVariant key = m_stored.key(row);
        std::optional<T> stored;
        std::optional<QString> failure;
        try {
            auto finding = m_stored.find(key);
            stored = co_await std::move(finding);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return std::nullopt;
        if (failure) {
            toastError(*failure);
            co_return std::nullopt;
        }
        auto taking = takeStored(key, stored, false);
        co_await std::move(taking);
        if (!stored && self)
            toastError(m_stored.notStored);
        co_return stored;
    }

protected:
    // Lists of records stored on the device set it at construction.
    void followStored(StoredRecords records) { m_stored = std::move(records); }
    // The list's copies follow, as stored now, each record that an event of that kind names by its key,
    // from the list's set-up to its tear-down.
    template <typename Event> void followStoredOn(QVariant (*key)(const Event&)) {
        m_subscribeStored = [this, key] {
            return eventbus().listen<Event>(this,
                                            [this, key](const Event& event) { storedChanged(key(event)); });
        };
    }

    void initEventBus() override {
        BaseFragmentStateListBase::initEventBus();
        if (m_subscribeStored)
            m_storedChanges = m_subscribeStored();
    }
    void doneEventBus() override {
        m_storedChanges.cancel();
        BaseFragmentStateListBase::doneEventBus();
    }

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
    // Tells the rows that hold the record of that key; it keeps no reference to the list, which may go
    // while a query that uses it runs.
    std::function<bool(const T&)> sameRecord(QVariant key) const {
        return [keyOf = m_stored.key, key = std::move(key)](const T& row) {
            return keyOf(row) == key;
        };
    }

    QCoro::Task<> takeStored(QVariant key, std::optional<T> stored, bool joins) {
        const auto same = sameRecord(std::move(key));
        if (!stored) {
            modelsBloc().removeWhere(same);
            modelsBloc().post(ListModelEvent::itemInserted());
            co_return;
        }
        const Items before = modelsBloc().items();
        if (modelsBloc().replaceWhere(same, *stored) > 0) {
            showRenewed(before, modelsBloc().items());
        } else if (joins) {
            auto inserting = modelsBloc().insertIfListed(*stored, 0, same);
            co_await std::move(inserting);
        }
    }

    // The rows shown that held a copy since replaced take the new one, their cells in place.
    void showRenewed(const Items& before, const Items& after) {
        QHash<const T*, std::shared_ptr<T>> renewed;
        for (qsizetype i = 0; i < before.size() && i < after.size(); ++i)
            if (before.at(i) && before.at(i) != after.at(i))
                renewed.insert(before.at(i).get(), after.at(i));
        for (int i = 0; i < m_shown.size(); ++i) {
            const auto found = renewed.constFind(m_shown.at(i).get());
            if (found == renewed.cend())
                continue;
            m_shown[i] = *found;
            showInCell(i, **found);
        }
    }

    void showInCell(int index, const T& record) {
        LazyListView* view = layoutView();
        QWidget* cell = view ? view->builtCells().value(index) : nullptr;
        if (!cell)
            return;
        for (QWidget* widget : QList<QWidget*>{cell} + cell->findChildren<QWidget*>())
            if (auto* row = dynamic_cast<RecordRow<T>*>(widget)) {
                row->showRecord(record);
                return;
            }
        view->invalidateFrom(index);
        view->setCount(view->count());
    }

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
    StoredRecords m_stored;
    std::function<EventSubscription()> m_subscribeStored;
    EventSubscription m_storedChanges;
};
