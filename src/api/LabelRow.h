#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

// One article label to print: the article's code (null when the row has none) and how many.
struct LabelRow {
    QString articolo;
    double quantita = 0;

    // The request body both label printers take: "report-id" from the preferences and one item per
    // row, in order.
    static QVariantMap printBody(const QList<LabelRow>& rows);
};
