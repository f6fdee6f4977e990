#pragma once

#include <QList>
#include <utility>

// Where each row of a paged list came from, so that a list may drop the rows of pages far from those
// shown and fetch them again: the pages as the query gave them (the offset asked, the rows given) and,
// for each row, its page and place in it. Rows the list put there itself (an insert, a replace) belong
// to no page: they are never dropped.
class ListModelPages {
public:
    struct Page {
        int offset = 0;
        int count = 0;
        bool held = true;
        bool fetching = false;
    };

    void clear();
    int pageCount() const { return int(m_pages.size()); }
    const Page& page(int number) const { return m_pages.at(number); }
    // A page the query gave, appended after the rows; its number.
    int appendPage(int offset, int count);
    // A row of the list's own at the index (the end included).
    void insertOwn(int index);
    void makeOwn(int index);
    // Keeps the rows whose flag is false, in their order.
    void keepWhere(const QList<bool>& removed);
    // The rows in a new order: row i is the one that was at order[i].
    void reorder(const QList<int>& order);
    bool anyDropped() const { return m_held.size() < m_pages.size(); }

    // Marks dropped the pages held more than `around` pages away from the row's page, and gives them;
    // none for a row of the list's own.
    QList<int> dropFar(int index, int around);
    // Marks as being fetched again the dropped pages next to the row's page (its own included) and
    // gives them.
    QList<int> fetchNear(int index);
    // A page fetched again is held.
    void fetchedAgain(int number);
    // The rows of the page: their index in the list and their place in the page.
    QList<std::pair<int, int>> rowsOf(int number) const;

private:
    struct Row {
        // -1: the list's own row.
        int page = -1;
        int place = 0;
    };

    QList<Page> m_pages;
    QList<Row> m_rows;
    QList<int> m_held;
};
