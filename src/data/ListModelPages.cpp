/*
 * Keeps m_rows parallel to the caller's row list, so an insert, removal or reorder there has to be
 * repeated here before indexes are used again. Page numbers are positions in m_pages and stay
 * valid until clear; m_held lists the numbers of the pages not dropped. dropFar and fetchNear go
 * from a row index to page numbers, rowsOf goes back to row indexes, and fetchedAgain ends the
 * cycle.
 */
#include "data/ListModelPages.h"

#include <cstdlib>

void ListModelPages::clear() {
    m_pages.clear();
    m_rows.clear();
    m_held.clear();
}

int ListModelPages::appendPage(int offset, int count) {
    const int number = int(m_pages.size());
    m_pages.append(Page{offset, count});
    m_held.append(number);
    m_rows.reserve(m_rows.size() + count);
    for (int place = 0; place < count; ++place)
        m_rows.append(Row{number, place});
    return number;
}

void ListModelPages::insertOwn(int index) {
    m_rows.insert(index, Row{});
}

void ListModelPages::makeOwn(int index) {
    m_rows[index] = Row{};
}

// Flags missing at the end of a short list count as false, so those rows stay.
void ListModelPages::keepWhere(const QList<bool>& removed) {
    QList<Row> kept;
    kept.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (!removed.value(i))
            kept.append(m_rows.at(i));
    m_rows = std::move(kept);
}

void ListModelPages::reorder(const QList<int>& order) {
    QList<Row> moved;
    moved.reserve(order.size());
    for (const int from : order)
        moved.append(m_rows.at(from));
    m_rows = std::move(moved);
}

QList<int> ListModelPages::dropFar(int index, int around) {
    const int centre = m_rows.value(index).page;
    QList<int> dropped;
    if (centre < 0)
        return dropped;
    for (auto it = m_held.begin(); it != m_held.end();) {
        // With pages 0 to 5 held, centre 4 and around 2, pages 0 and 1 are dropped.
        if (std::abs(*it - centre) > around) {
            m_pages[*it].held = false;
            dropped.append(*it);
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
    return dropped;
}

QList<int> ListModelPages::fetchNear(int index) {
    const int centre = m_rows.value(index).page;
    QList<int> wanted;
    if (centre < 0)
        return wanted;
    for (const int number : {centre, centre - 1, centre + 1}) {
        if (number < 0 || number >= m_pages.size())
            continue;
        Page& page = m_pages[number];
        if (page.held || page.fetching)
            continue;
        page.fetching = true;
        wanted.append(number);
    }
    return wanted;
}

void ListModelPages::fetchedAgain(int number) {
    Page& page = m_pages[number];
    page.fetching = false;
    // Without this test a held page would enter m_held twice and upset the size comparison in
    // anyDropped.
    if (page.held)
        return;
    page.held = true;
    m_held.append(number);
}

// Places survive inserts: three rows of page 0 with an own row put at index 1 give (0, 0), (2, 1)
// and (3, 2).
QList<std::pair<int, int>> ListModelPages::rowsOf(int number) const {
    QList<std::pair<int, int>> rows;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).page == number)
            rows.append({int(i), m_rows.at(i).place});
    return rows;
}
