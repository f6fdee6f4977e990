#pragma once

#include <QString>
#include <QStringList>

// The markup that the report pages (inventory, account statement) share: centred headings and table
// rows whose cells carry their width. Texts are passed already HTML-escaped.
class ReportPage {
public:
    struct Cell {
        QString text;
        QString width;
        bool right = false;
    };

    // The page's title, the company name and "del " with the print time, centred.
    static QString header(const QString& title);
    static QString heading(int level, const QString& text);
    static QString row(const QList<Cell>& cells);
    static QString bold(const QString& text);
};
