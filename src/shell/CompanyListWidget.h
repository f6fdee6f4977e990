#pragma once

#include "core/Company.h"

#include <QList>
#include <QScrollArea>
#include <optional>

class AddNewItem;
class EntryItem;
class QVBoxLayout;

// The scrolling list of the company selection page: one row per configured company, in stored
// order, then the add row. It is busy while one of its companies is being opened; each drawing reads
// the companies again and hands the busy flag to every row.
class CompanyListWidget : public QScrollArea {
    Q_OBJECT
public:
    // A row of the list: a company, or none for the add row.
    struct Entry {
        std::optional<Company> company;
    };

    explicit CompanyListWidget(QWidget* parent = nullptr);

    // The stored companies, then the add row.
    static QList<Entry> listData();

    void redraw();
    bool isBusy() const { return m_busy; }
    QList<EntryItem*> rows() const { return m_rows; }
    AddNewItem* addRow() const { return m_addRow; }

private:
    QList<Entry> readEntries();
    EntryItem* makeRow(const Company& company);
    void setBusy(bool busy);

    bool m_busy = false;
    QVBoxLayout* m_column;
    QList<EntryItem*> m_rows;
    AddNewItem* m_addRow;
};
