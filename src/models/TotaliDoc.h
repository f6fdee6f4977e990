#pragma once

#include "models/CodiciIVA.h"
#include "models/RiepilogoIVA.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

class DbExecutor;
class DocT;

// One computation of a document's totals: the rows and expenses grouped by VAT code, with the footer
// discount applied to the rows only. Each VAT code that exists is read once per computation.
class TotaliDoc {
public:
    explicit TotaliDoc(DbExecutor& db) : m_db(db) {}

    // Works every row out again and gives the VAT summary, by first appearance of each code among the
    // rows (newest first), then the expenses' codes; also sets the header's total quantity.
    QList<RiepilogoIVA> riepiloghiIVA(DocT& docT);
    // Taxable amount, VAT, total and residual of the header from its summary.
    void recalc(DocT& docT);

private:
    struct Elemento {
        QString codiceIVA;
        double imponibile = 0;
        double imposta = 0;
        bool noImponibile = false;
    };

    // A code that does not exist adds nothing.
    void add(QList<Elemento>& elementi, bool lordo, const QString& codiceIVA, double importo, double sconto);
    std::optional<CodiciIVA> codice(const QString& codiceIVA);

    DbExecutor& m_db;
    QHash<QString, CodiciIVA> m_cache;
};
