#pragma once

#include "devices/PrinterPDF.h"
#include "models/ClientiFornitori.h"
#include "models/Scadenze.h"

#include <QList>
#include <optional>

// The PDF page of the account statement: the party, a table of its open instalments with due dates and
// remaining amounts, the total and the company's statement footer.
class PrinterPDFEstrattoConto : public PrinterPDF {
public:
    PrinterPDFEstrattoConto(QList<Scadenze> rows, std::optional<ClientiFornitori> party);

    QCoro::Task<QString> htmlBody() override;

private:
    QList<Scadenze> m_rows;
    std::optional<ClientiFornitori> m_party;
};
