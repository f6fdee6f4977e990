#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// The last entry of the statement, ledger and movement lists: a black line 2 high over one bold line per
// total, the caption on the left and the amount with the currency symbol on the right.
class TotaliRow : public QWidget {
    Q_OBJECT
public:
    struct Line {
        QString caption;
        double value;
        // The amount label's object name; the caption's is the same followed by "Caption".
        QString name;
        QColor color = Qt::black;
    };

    explicit TotaliRow(const QList<Line>& lines, QWidget* parent = nullptr);
};
