#pragma once

#include "devices/PrinterPDF.h"
#include "models/SommariCasse.h"

#include <QList>
#include <QMap>
#include <QString>

// The daily summary as a PDF page: documents, cash-ins and payments, and the amount of each register.
class PrinterPDFSommario : public PrinterPDF {
public:
    PrinterPDFSommario(QMap<QString, double> totals, QList<SommariCasse> totalsCasse);

    QCoro::Task<QString> htmlBody() override;

private:
    // A ruled, bold caption over a table of labelled amounts.
    static QString section(const QString& title, const QList<std::pair<QString, QString>>& rows);
    QString total(const char* tipo) const;

    QMap<QString, double> m_totals;
    QList<SommariCasse> m_totalsCasse;
};
