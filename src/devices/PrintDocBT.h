#pragma once

#include "models/ClientiFornitori.h"
#include "models/CodiciIVA.h"
#include "models/DestDiverse.h"
#include "models/DocR.h"
#include "models/DocT.h"
#include "models/RiepilogoIVA.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class ViewContext;

// A commercial document laid out for the Bluetooth receipt printer: header texts, party, document
// identification, rows, VAT summary, totals and signatures, in the dialect of the installation.
class PrintDocBT {
public:
    // Prints the document with its rows (ascending) and VAT summary; whether it printed. Failing lookups
    // of the party, the destination or a VAT code reach the caller before anything is printed.
    static QCoro::Task<bool> printToBT(ViewContext& context, DocT doc, QList<DocR> rows,
                                       QList<RiepilogoIVA> riepilogo);
    // The whole command text of the printout.
    static QCoro::Task<QString> layout(DocT doc, QList<DocR> rows, QList<RiepilogoIVA> riepilogo);

private:
    PrintDocBT(DocT doc, std::optional<ClientiFornitori> party, bool printPrices);

    // A "DT" whose party does not print prices shows its amounts empty.
    QString printPrice(const QString& amount) const;
    QString build(const QList<DocR>& rows, const QList<RiepilogoIVA>& riepilogo);

    void header();
    void party();
    void destination();
    void identification();
    void columnHeader();
    void row(const DocR& row);
    QString description(const DocR& row) const;
    // The figure columns of a row, each but the first with the blanks that separate it.
    QStringList numbers(const DocR& row) const;
    void vatSummary(const QList<RiepilogoIVA>& riepilogo);
    void totals();
    void signatures();

    void add(const QString& text) { m_out += text; }
    void addLine(const QString& text = QString(), bool center = false);

    DocT m_doc;
    std::optional<ClientiFornitori> m_party;
    std::optional<DestDiverse> m_destination;
    QHash<QString, std::optional<CodiciIVA>> m_vatCodes;
    bool m_pricesMode;
    bool m_narrow = false;
    // Width of the description column of the one-line rows.
    int m_descriptionWidth = 0;
    QString m_out;
};
