#pragma once

#include "data/ListModelEvent.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <deque>
#include <exception>
#include <optional>

// The row-type independent half of ListModelBloc: the event routes and the one-at-a-time fetch queue.
//
// A posted Fetch takes one route: at once (a reload that is not a typed search, a search asked without
// debounce, or the pages up to the end); throttled (a next page, dropped while a fetch runs or within
// 100 ms of the last one that passed); debounced (passes after 800 ms without a newer debounced
// request). Passed fetches are handled one at a time in arrival order. Reset and ItemInserted are
// handled as they arrive.
// Everything is handled from the event loop, never inside the call that posted it.
class ListModelBlocBase : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultPageSize = 50;
    static constexpr std::chrono::milliseconds throttleInterval{100};
    static constexpr std::chrono::milliseconds debounceInterval{800};

    // Rows per page; -1 fetches every row in one page.
    int pageSize() const { return m_pageSize; }
    const QString& searchText() const { return m_searchText; }
    // Passed to the query; screens add entries.
    QVariantMap& additiveFilters() { return m_additiveFilters; }
    // True while the query runs; a screen asks for the next page only when it is false.
    bool fetching() const { return m_fetching; }
    bool isClosed() const { return m_closed; }

    void post(const ListModelEvent& event);

    // Restarts the list: Reset, then a reload (throttled unless `debounce`).
    void filtersChanged(bool debounce = false, bool isSearch = false);
    // A new search text (blank taken as "") restarts the list as a search; the same text does nothing.
    void changeSearchText(const QString& text, bool debounce = true);

    // No request passes afterwards, and no state is announced any more.
    void close();

Q_SIGNALS:
    // The state changed (or, after an insert, is to be drawn again).
    void stateChanged();

protected:
    ListModelBlocBase(QVariantMap additiveFilters, bool fetchAll, QObject* parent);

    virtual QCoro::Task<> handleFetch(ListModelEvent event) = 0;
    virtual void handleReset() = 0;
    virtual void handleItemInserted() = 0;

    void setFetching(bool fetching) { m_fetching = fetching; }
    // Sends a failed query to the error report.
    static void reportQueryFailure(const std::exception_ptr& failure);

private:
    void deliver(const ListModelEvent& event);
    void passFetch(const ListModelEvent& event);
    bool passesThrottle();
    QCoro::Task<> drainFetches();

    int m_pageSize;
    QString m_searchText;
    QVariantMap m_additiveFilters;
    bool m_fetching = false;
    bool m_closed = false;
    bool m_draining = false;
    std::deque<ListModelEvent> m_fetches;
    QTimer m_debounce;
    std::optional<ListModelEvent> m_debounced;
    QElapsedTimer m_lastThrottled;
};
