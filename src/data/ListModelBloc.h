#pragma once

#include "data/ListModelBlocBase.h"
#include "data/ListModelPages.h"
#include "data/ListModelState.h"

#include <QHashFunctions>
#include <QPointer>
#include <algorithm>
#include <exception>
#include <functional>
#include <numeric>
#include <optional>

// The paged list of one kind of record behind a list screen. The query gives at most `limit` rows (all
// with -1) after the first `offset` rows, applying the search text and the filters the model knows;
// it throws on failure. A keyset query also gets the last row the query gave, so that it may seek past
// that row instead of counting `offset` rows; rows inserted, replaced, sorted or removed here since do not
// move it, as the query's own order goes on from there.
//
// A long list may keep in full only the pages near the rows shown (setPagesKept): the rows of far pages
// are dropped (null in items()) and fetched again, with the same offset and row before them, once a row of
// theirs is shown again. A page that comes back as other rows (the query's rows changed meanwhile) would
// show a row twice or leave one out beside the pages held: the list starts again instead, as it does for
// a sort or a removal while pages are dropped, which need every row.
template <typename T> class ListModelBloc : public ListModelBlocBase {
public:
    using State = ListModelState<T>;
    using Items = typename State::Items;
    using Query = std::function<QCoro::Task<QList<T>>(QString searchText, QVariantMap additiveFilters,
                                                      int limit, int offset)>;
    // `after` is null for the first page.
    using KeysetQuery =
        std::function<QCoro::Task<QList<T>>(QString searchText, QVariantMap additiveFilters, int limit,
                                            int offset, std::shared_ptr<const T> after)>;
    // What tells a row from the others and places it in the query's order: two fetches give the same
    // keys for the same rows.
    using RowKey = std::function<QString(const T&)>;

    explicit ListModelBloc(Query query, QVariantMap additiveFilters = {}, bool fetchAll = false,
                           QObject* parent = nullptr)
        : ListModelBloc(
              KeysetQuery([query = std::move(query)](QString searchText, QVariantMap filters, int limit,
                                                     int offset, std::shared_ptr<const T>) {
                  return query(std::move(searchText), std::move(filters), limit, offset);
              }),
              std::move(additiveFilters), fetchAll, parent) {}
    explicit ListModelBloc(KeysetQuery query, QVariantMap additiveFilters = {}, bool fetchAll = false,
                           QObject* parent = nullptr)
        : ListModelBlocBase(std::move(additiveFilters), fetchAll, parent), m_query(std::move(query)) {}

    const State& state() const { return m_state; }

    // The loaded rows, or none when not loaded.
    Items items() const { return m_state.isLoaded() ? m_state.items() : Items(); }
    int itemsCount() const { return items().size(); }

    // Pages held in full on each side of the page of the row shown last; 0 (the default) holds every row.
    // A page fetched again is checked by its rows' keys.
    void setPagesKept(int around, RowKey key) {
        m_pagesKept = around;
        m_rowKey = std::move(key);
    }
    int pagesKept() const { return m_pagesKept; }
    // Grows when rows change places (a new first page, an insert before the end, a removal, a sort), not
    // when pages are appended, rows replaced, or rows dropped and fetched again.
    int revision() const { return m_revision; }

    // The row at the index for a view that shows it: null while its page is fetched again. Pages far from
    // it are dropped, and dropped ones next to it asked for again.
    std::shared_ptr<T> showRow(int index) {
        if (!m_state.isLoaded() || index < 0 || index >= m_state.items().size())
            return nullptr;
        if (m_pagesKept > 0)
            keepPagesNear(index);
        return m_state.items().at(index);
    }

    // Only while loaded: appends the row (index -1) or puts it at the index, then redraws.
    void insert(T row, int index = -1) {
        if (!m_state.isLoaded())
            return;
        auto item = std::make_shared<T>(std::move(row));
        Items& rows = m_state.items();
        if (index == -1 || index >= rows.size()) {
            m_pages.insertOwn(int(rows.size()));
            rows.append(std::move(item));
        } else {
            m_pages.insertOwn(index);
            rows.insert(index, std::move(item));
            ++m_revision;
        }
        post(ListModelEvent::itemInserted());
    }

    // A record just stored, inserted as above only where the list's search text and filters take it:
    // the query is asked, page by page, until `same` finds the record among its rows. Nothing when the
    // list started again meanwhile, as it then reads the record from the query itself, nor when the rows
    // loaded hold it already.
    QCoro::Task<> insertIfListed(T row, int index, std::function<bool(const T&)> same) {
        if (!m_state.isLoaded())
            co_return;
        QPointer<ListModelBlocBase> self(this);
        const int generation = m_generation;
        bool listed = false;
        try {
            auto asking = lists(same);
            listed = co_await std::move(asking);
        } catch (...) {
            reportQueryFailure(std::current_exception());
            if (self && generation == m_generation)
                announce(State::error());
            co_return;
        }
        if (self && listed && generation == m_generation && indexWhere(same) < 0)
            insert(std::move(row), index);
    }

    // Every row the query gives now for the list's search text and filters: the records as stored now,
    // whatever the rows loaded hold. Throws when the query fails.
    QCoro::Task<QList<T>> queryAll() {
        QList<T> all;
        auto paging = eachPage([&all](const QList<T>& rows) {
            all += rows;
            return true;
        });
        co_await std::move(paging);
        co_return all;
    }

    // Only while loaded and over a loaded row; no redraw is asked.
    void replace(int index, T row) {
        if (!m_state.isLoaded() || index < 0 || index >= m_state.items().size())
            return;
        m_state.items()[index] = std::make_shared<T>(std::move(row));
        m_pages.makeOwn(index);
    }

    // Only while loaded: each row held that passes becomes a copy of `row`; no redraw is asked. Gives how
    // many were replaced.
    int replaceWhere(const std::function<bool(const T&)>& test, const T& row) {
        const Items loaded = items();
        int replaced = 0;
        for (int i = 0; i < loaded.size(); ++i)
            if (loaded.at(i) && test(*loaded.at(i))) {
                replace(i, row);
                ++replaced;
            }
        return replaced;
    }

    // Only while loaded: a stable sort of the rows; no redraw is asked.
    void sortItems(const std::function<bool(const T&, const T&)>& less) {
        if (!mayChangeEveryRow())
            return;
        const Items rows = m_state.items();
        QList<int> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&less, &rows](int a, int b) { return less(*rows.at(a), *rows.at(b)); });
        if (std::is_sorted(order.cbegin(), order.cend()))
            return;
        Items sorted;
        sorted.reserve(rows.size());
        for (const int from : order)
            sorted.append(rows.at(from));
        m_state.items() = std::move(sorted);
        m_pages.reorder(order);
        ++m_revision;
    }

    void removeWhere(const std::function<bool(const T&)>& test) {
        if (!mayChangeEveryRow())
            return;
        const Items rows = m_state.items();
        QList<bool> removed(rows.size());
        std::transform(rows.cbegin(), rows.cend(), removed.begin(),
                       [&test](const std::shared_ptr<T>& item) { return test(*item); });
        if (!removed.contains(true))
            return;
        Items kept;
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (!removed.at(i))
                kept.append(rows.at(i));
        m_state.items() = std::move(kept);
        m_pages.keepWhere(removed);
        ++m_revision;
    }

    // The first of the rows held that passes, or -1.
    int indexWhere(const std::function<bool(const T&)>& test) const {
        const Items loaded = items();
        for (int i = 0; i < loaded.size(); ++i)
            if (loaded.at(i) && test(*loaded.at(i)))
                return i;
        return -1;
    }

protected:
    QCoro::Task<> handleFetch(ListModelEvent event) override {
        QPointer<ListModelBlocBase> self(this);
        try {
            if (event.toEnd) {
                co_await loadToEnd();
            } else if (event.offset == -1) {
                co_await loadFirstPage();
            } else if (m_state.isLoaded() && m_state.hasReachedMax()) {
                co_return;
            } else if (m_state.kind() == State::Kind::Uninitialized || event.offset == 0) {
                co_await loadFirstPage();
            } else if (m_state.isLoaded()) {
                co_await loadNextPage(event.offset);
            }
        } catch (...) {
            if (self)
                announce(State::error());
        }
    }

    void handleReset() override {
        m_lastFetched.reset();
        forgetPages();
        announce(State::uninitialized());
    }

    void handleItemInserted() override {
        if (m_state.isLoaded())
            Q_EMIT stateChanged();
    }

private:
    // A page of `count` rows asked for with that limit is the last one.
    static bool isLastPage(qsizetype count, int limit) { return limit == -1 || count < limit; }

    // Only while loaded and every row is held; with rows dropped the list starts again instead.
    bool mayChangeEveryRow() {
        if (!m_state.isLoaded())
            return false;
        if (!m_pages.anyDropped())
            return true;
        filtersChanged();
        return false;
    }

    void forgetPages() {
        m_pages.clear();
        m_sources.clear();
        ++m_generation;
        ++m_revision;
    }

    QCoro::Task<> loadNextPage(int offset) {
        QPointer<ListModelBlocBase> self(this);
        const std::shared_ptr<const T> after = m_lastFetched;
        auto fetching = fetchRows(offset, after);
        const Items rows = co_await std::move(fetching);
        if (!self)
            co_return;
        if (!rows.isEmpty()) {
            m_pages.appendPage(offset, int(rows.size()));
            m_sources.append({after, keysOf(rows)});
        }
        announce(rows.isEmpty() ? m_state.copyWith(true)
                                : State::loaded(m_state.items() + rows, isLastPage(rows.size(), pageSize())));
    }

    // Whether the query, with the list's search text and filters, gives a row that passes `same`.
    QCoro::Task<bool> lists(std::function<bool(const T&)> same) {
        bool listed = false;
        auto paging = eachPage([&listed, same](const QList<T>& rows) {
            listed = std::any_of(rows.cbegin(), rows.cend(), same);
            return !listed;
        });
        co_await std::move(paging);
        co_return listed;
    }

    // The query's pages, with the list's search text and filters, to `visit` until it gives false or the
    // rows end. Runs on copies: the list may go while the query runs.
    QCoro::Task<> eachPage(std::function<bool(const QList<T>&)> visit) {
        const KeysetQuery query = m_query;
        const QString search = searchText();
        const QVariantMap filters = additiveFilters();
        const int limit = pageSize();
        std::shared_ptr<const T> after;
        for (int offset = 0;;) {
            auto querying = query(search, filters, limit, offset, after);
            const QList<T> rows = co_await std::move(querying);
            if (!visit(rows) || rows.isEmpty() || isLastPage(rows.size(), limit))
                co_return;
            offset += int(rows.size());
            after = std::make_shared<const T>(rows.constLast());
        }
    }

    // Page after page of the rows loaded, while the list stays the same one (no restart meanwhile).
    QCoro::Task<> loadToEnd() {
        QPointer<ListModelBlocBase> self(this);
        const int generation = m_generation;
        while (self && !isClosed() && generation == m_generation && m_state.isLoaded() &&
               !m_state.hasReachedMax()) {
            auto loading = loadNextPage(int(m_state.items().size()));
            co_await std::move(loading);
        }
    }

    QCoro::Task<> loadFirstPage() {
        QPointer<ListModelBlocBase> self(this);
        auto fetching = fetchRows(0, nullptr);
        const Items rows = co_await std::move(fetching);
        if (!self)
            co_return;
        forgetPages();
        m_pages.appendPage(0, int(rows.size()));
        m_sources.append({nullptr, keysOf(rows)});
        announce(State::loaded(rows, isLastPage(rows.size(), pageSize())));
    }

    void keepPagesNear(int index) {
        for (const int page : m_pages.dropFar(index, m_pagesKept))
            for (const auto& [row, place] : m_pages.rowsOf(page))
                m_state.items()[row].reset();
        const int generation = m_generation;
        // Later, from the event loop: the view asking is laying out its cells.
        for (const int page : m_pages.fetchNear(index))
            QMetaObject::invokeMethod(
                this,
                [this, page, generation] {
                    if (generation == m_generation)
                        fetchAgain(page);
                },
                Qt::QueuedConnection);
    }

    QCoro::Task<> fetchAgain(int number) {
        QPointer<ListModelBlocBase> self(this);
        const int generation = m_generation;
        const ListModelPages::Page page = m_pages.page(number);
        const PageSource source = m_sources.at(number);
        std::optional<QList<T>> rows;
        try {
            auto querying = m_query(searchText(), additiveFilters(), page.count, page.offset, source.after);
            rows = co_await std::move(querying);
        } catch (...) {
            reportQueryFailure(std::current_exception());
        }
        if (!self || generation != m_generation || isClosed())
            co_return;
        // Either ends the pages fetched again for these rows.
        if (!rows) {
            forgetPages();
            announce(State::error());
            co_return;
        }
        Items fetched;
        fetched.reserve(rows->size());
        for (T& row : *rows)
            fetched.append(std::make_shared<T>(std::move(row)));
        // The query's rows changed under the list (a refresh is on its way, or was missed). Out of the
        // loaded state at once: until the first page is back, the rows are no longer those the pages map.
        if (fetched.size() != page.count || keysOf(fetched) != source.keys) {
            handleReset();
            filtersChanged();
            co_return;
        }
        Items items = m_state.items();
        for (const auto& [row, place] : m_pages.rowsOf(number))
            if (!items.at(row))
                items[row] = fetched.at(place);
        m_pages.fetchedAgain(number);
        announce(State::loaded(std::move(items), m_state.hasReachedMax()));
    }

    QCoro::Task<Items> fetchRows(int offset, std::shared_ptr<const T> after) {
        QPointer<ListModelBlocBase> self(this);
        setFetching(true);
        std::exception_ptr failure;
        QList<T> rows;
        try {
            auto querying = m_query(searchText(), additiveFilters(), pageSize(), offset, std::move(after));
            rows = co_await std::move(querying);
        } catch (...) {
            failure = std::current_exception();
        }
        if (self)
            setFetching(false);
        if (failure) {
            reportQueryFailure(failure);
            std::rethrow_exception(failure);
        }
        Items items;
        items.reserve(rows.size());
        for (T& row : rows)
            items.append(std::make_shared<T>(std::move(row)));
        if (self && !items.isEmpty())
            m_lastFetched = items.last();
        co_return items;
    }

    // The rows' keys in their order, as one value; none while no page is ever dropped.
    std::size_t keysOf(const Items& rows) const {
        std::size_t keys = 0;
        if (m_rowKey)
            for (const auto& row : rows)
                keys = qHashMulti(keys, m_rowKey(*row));
        return keys;
    }

    void announce(State next) {
        if (isClosed() || next == m_state)
            return;
        m_state = std::move(next);
        Q_EMIT stateChanged();
    }

    KeysetQuery m_query;
    State m_state = State::uninitialized();
    // The last row the query gave since the first page.
    std::shared_ptr<const T> m_lastFetched;
    int m_pagesKept = 0;
    RowKey m_rowKey;
    // How a page was fetched and what it gave: the row the query gave before it, its rows' keys.
    struct PageSource {
        std::shared_ptr<const T> after;
        std::size_t keys = 0;
    };
    // Where the rows came from, and for each page its source.
    ListModelPages m_pages;
    QList<PageSource> m_sources;
    // Grows with each new first page or reset: a page fetched again for an earlier one is left.
    int m_generation = 0;
    int m_revision = 0;
};
