/*
 * Keeps a column of company rows in step with the stored companies, ahead of a fixed add row and a
 * stretch. A drawing reads the store afresh, reuses the rows by position, makes the missing ones
 * and drops the surplus. The add row and the company rows call back into that same drawing, and a
 * change of the busy flag goes through it too.
 */
#include "shell/CompanyListWidget.h"

#include "core/ErrorReport.h"
#include "core/PrefManager.h"
#include "shell/AddNewItem.h"
#include "shell/EntryItem.h"
#include "shell/WidgetViewContext.h"

#include <QVBoxLayout>

CompanyListWidget::CompanyListWidget(QWidget* parent)
    : QScrollArea(parent), m_addRow(new AddNewItem([this] { redraw(); })) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_addRow);
    m_column->addStretch();
    setWidget(content);
    // The page's colour shows through the list.
    content->setAutoFillBackground(false);
    redraw();
}

QList<CompanyListWidget::Entry> CompanyListWidget::listData() {
    QList<Entry> entries;
    for (const Company& company : PrefManager::fetchCompanies())
        entries << Entry{company};
    entries << Entry{};
    return entries;
}

// A failed read is reported and told with a toast, and leaves only the add row, so the redraw that
// asked for it takes all company rows away.
QList<CompanyListWidget::Entry> CompanyListWidget::readEntries() {
    try {
        return listData();
    } catch (const std::exception& e) {
        ErrorReport::captureException(e);
        WidgetViewContext(this).toast(QStringLiteral("Si è verificato un errore"));
        return {Entry{}};
    }
}

EntryItem* CompanyListWidget::makeRow(const Company& company) {
    auto* row = new EntryItem(company, {[this] { setBusy(true); }, [this] { setBusy(false); },
                                        [this] {
                                            redraw();
                                        }});
    // The count before the append is the place after the last company row: with two rows the new
    // one goes in at 2, ahead of the add row.
    m_column->insertWidget(int(m_rows.size()), row);
    m_rows << row;
    return row;
}

void CompanyListWidget::redraw() {
    const QList<Entry> entries = readEntries();
    // Rows stay in their places and only take their new company, so that the row of a company being
    // opened lives on through every drawing.
    int index = 0;
    for (const Entry& entry : entries) {
        if (!entry.company)
            continue;
        EntryItem* row = index < m_rows.size() ? m_rows[index] : makeRow(*entry.company);
        row->setCompany(*entry.company);
        row->setListBusy(m_busy);
        ++index;
    }
    // With three rows and two companies, index ends at 2 and the third row goes. Its deletion is
    // put off because the redraw may have been called from that row's own callback.
    while (m_rows.size() > index) {
        EntryItem* gone = m_rows.takeLast();
        gone->hide();
        gone->deleteLater();
    }
}

void CompanyListWidget::setBusy(bool busy) {
    m_busy = busy;
    redraw();
}
