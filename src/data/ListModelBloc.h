#pragma once

#include "data/ListModelBlocBase.h"
#include "data/ListModelState.h"

#include <QPointer>
#include <algorithm>
#include <exception>
#include <functional>

// The paged list of one kind of record behind a list screen. The query gives at most `limit` rows (all
// with -1) after the first `offset` rows, applying the search text and the filters the model knows;
// it throws on failure. A keyset query also gets the last row the query gave, so that it may seek past
// that row instead of counting `offset` rows; rows inserted, replaced, sorted or removed here since do not
// move it, as the query's own order goes on from there.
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

    // Only while loaded: appends the row (index -1) or puts it at the index, then redraws.
    void insert(T row, int index = -1) {
        if (!m_state.isLoaded())
            return;
        auto item = std::make_shared<T>(std::move(row));
        if (index == -1)
            m_state.items().append(std::move(item));
        else
            m_state.items().insert(index, std::move(item));
        post(ListModelEvent::itemInserted());
    }

    // Only while loaded; no redraw is asked.
    void replace(int index, T row) {
        if (!m_state.isLoaded())
            return;
        m_state.items()[index] = std::make_shared<T>(std::move(row));
    }

    // Only while loaded: a stable sort of the rows; no redraw is asked.
    void sortItems(const std::function<bool(const T&, const T&)>& less) {
        if (m_state.isLoaded())
            std::stable_sort(
                m_state.items().begin(), m_state.items().end(),
                [&less](const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) { return less(*a, *b); });
    }

    void removeWhere(const std::function<bool(const T&)>& test) {
        if (m_state.isLoaded())
            m_state.items().removeIf([&test](const std::shared_ptr<T>& item) { return test(*item); });
    }

    int indexWhere(const std::function<bool(const T&)>& test) const {
        const Items loaded = items();
        for (int i = 0; i < loaded.size(); ++i)
            if (test(*loaded.at(i)))
                return i;
        return -1;
    }

protected:
    QCoro::Task<> handleFetch(ListModelEvent event) override {
        QPointer<ListModelBlocBase> self(this);
        try {
            if (event.offset == -1) {
                co_await loadFirstPage();
            } else if (m_state.isLoaded() && m_state.hasReachedMax()) {
                co_return;
            } else if (m_state.kind() == State::Kind::Uninitialized || event.offset == 0) {
                co_await loadFirstPage();
            } else if (m_state.isLoaded()) {
                auto fetching = fetchRows(event.offset, m_lastFetched);
                const Items rows = co_await std::move(fetching);
                if (self)
                    announce(rows.isEmpty() ? m_state.copyWith(true)
                                            : State::loaded(m_state.items() + rows, isLastPage(rows)));
            }
        } catch (...) {
            if (self)
                announce(State::error());
        }
    }

    void handleReset() override {
        m_lastFetched.reset();
        announce(State::uninitialized());
    }

    void handleItemInserted() override {
        if (m_state.isLoaded())
            Q_EMIT stateChanged();
    }

private:
    bool isLastPage(const Items& rows) const { return pageSize() == -1 || rows.size() < pageSize(); }

    QCoro::Task<> loadFirstPage() {
        QPointer<ListModelBlocBase> self(this);
        auto fetching = fetchRows(0, nullptr);
        const Items rows = co_await std::move(fetching);
        if (self)
            announce(State::loaded(rows, isLastPage(rows)));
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
};
