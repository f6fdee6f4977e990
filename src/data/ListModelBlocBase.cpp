/*
 * Sorts posted events into immediate, throttled and debounced ones and hands them to the
 * subclass's handlers from the event loop. The path is post, then deliver, then handleReset,
 * handleItemInserted or the m_fetches queue, which drainFetches empties by awaiting handleFetch.
 * m_closed is tested on posting and again on delivery, so calls still queued when close runs do
 * nothing.
 */
#include "data/ListModelBlocBase.h"

#include "core/ErrorReport.h"

#include <QPointer>

ListModelBlocBase::ListModelBlocBase(QVariantMap additiveFilters, bool fetchAll, QObject* parent)
    : QObject(parent), m_pageSize(fetchAll ? -1 : defaultPageSize),
      m_additiveFilters(std::move(additiveFilters)) {
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceInterval);
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        if (m_debounced)
            passFetch(*std::exchange(m_debounced, std::nullopt));
    });
}

void ListModelBlocBase::post(const ListModelEvent& event) {
    if (m_closed)
        return;
    if (event.kind != ListModelEvent::Kind::Fetch) {
        QMetaObject::invokeMethod(
            this, [this, event] { deliver(event); }, Qt::QueuedConnection);
        return;
    }
    const bool reload = event.offset == -1;
    // fetchToEnd carries offset 0 without throttle, so without the toEnd test it would land in the
    // debounce branch, where a typed search, fetch(-1, false, true), belongs.
    if (event.toEnd || (reload && (!event.isSearch || event.throttle))) {
        passFetch(event);
    } else if (!reload && event.throttle && !event.isSearch) {
        // m_fetching is tested first so that a request refused for a running fetch does not start
        // a new throttle window.
        if (!m_fetching && passesThrottle())
            passFetch(event);
    } else if (!event.throttle) {
        m_debounced = event;
        m_debounce.start();
    }
}

bool ListModelBlocBase::passesThrottle() {
    // Refused requests leave the timer alone: of calls at 0, 60 and 120 ms, the first and the last
    // pass.
    if (m_lastThrottled.isValid() && m_lastThrottled.elapsed() < throttleInterval.count())
        return false;
    m_lastThrottled.start();
    return true;
}

void ListModelBlocBase::passFetch(const ListModelEvent& event) {
    QMetaObject::invokeMethod(
        this, [this, event] { deliver(event); }, Qt::QueuedConnection);
}

void ListModelBlocBase::deliver(const ListModelEvent& event) {
    if (m_closed)
        return;
    switch (event.kind) {
    case ListModelEvent::Kind::Reset:
        handleReset();
        return;
    case ListModelEvent::Kind::ItemInserted:
        handleItemInserted();
        return;
    case ListModelEvent::Kind::Fetch:
        m_fetches.push_back(event);
        if (!m_draining)
            drainFetches();
        return;
    }
}

QCoro::Task<> ListModelBlocBase::drainFetches() {
    // The object may be destroyed while handleFetch is suspended; members are touched again only
    // if self is still set.
    QPointer<ListModelBlocBase> self(this);
    m_draining = true;
    while (!m_fetches.empty() && !m_closed) {
        const ListModelEvent next = m_fetches.front();
        m_fetches.pop_front();
        co_await handleFetch(next);
        if (!self)
            co_return;
    }
    m_draining = false;
}

void ListModelBlocBase::filtersChanged(bool debounce, bool isSearch) {
    m_fetching = false;
    post(ListModelEvent::reset());
    post(ListModelEvent::fetch(-1, !debounce, isSearch));
}

void ListModelBlocBase::changeSearchText(const QString& text, bool debounce) {
    // Only blank text is normalised: "ab " still differs from "ab" and restarts the list.
    const QString effective = text.trimmed().isEmpty() ? QStringLiteral("") : text;
    if (effective == m_searchText)
        return;
    m_searchText = effective;
    filtersChanged(debounce, true);
}

void ListModelBlocBase::close() {
    m_closed = true;
    m_debounce.stop();
    m_debounced.reset();
    m_fetches.clear();
}

// The pointer must not be null, as rethrowing a null exception_ptr is undefined.
void ListModelBlocBase::reportQueryFailure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        ErrorReport::captureException(error);
    } catch (...) {
        ErrorReport::captureException(QStringLiteral("Unknown failure of a list query"));
    }
}
