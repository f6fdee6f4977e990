#pragma once

#include "devices/PrinterPDF.h"
#include "models/ClientiFornitori.h"
#include "models/DocR.h"
#include "models/DocT.h"
#include "models/RiepilogoIVA.h"

#include <QList>
#include <optional>

// The PDF page of a commercial document: header texts, party and destinations, the document's
// identification, its rows, the VAT summary beside the totals, the balance, signatures and footer.
class PrinterPDFDocModel1 : public PrinterPDF {
public:
    // The rows in ascending order. A document without a party cannot be printed.
    PrinterPDFDocModel1(std::optional<ClientiFornitori> clienteFornitore, DocT doc, QList<DocR> rows,
                        QList<RiepilogoIVA> riepilogo);

    QCoro::Task<QString> htmlBody() override;

private:
    QString partyBlock() const;
    QCoro::Task<QString> destinationsBlock() const;
    QString documentTable() const;
    QString agentTable() const;
    QString rowsTable() const;
    QString rowCells(const DocR& row) const;
    QCoro::Task<QString> vatTable() const;
    QString totalsTable() const;
    QString balanceBlock() const;
    // Amounts a transport document hides on the installations that ask for it.
    QString amount(const QString& text) const;

    std::optional<ClientiFornitori> m_clienteFornitore;
    DocT m_doc;
    QList<DocR> m_rows;
    QList<RiepilogoIVA> m_riepilogo;
    bool m_gestioneConfezioni = false;
    bool m_hidePrices = false;
};
