#pragma once

#include "models/CodiciIVA.h"
#include "models/RiepilogoIVA.h"

#include <QList>
#include <QString>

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
    // The sums of one VAT code, with the code's rate and kind.
    struct Elemento {
        QString codiceIVA;
        double aliquota = 0;
        bool noImponibile = false;
        double imponibile = 0;
        double imposta = 0;
    };

    // A code that does not exist adds nothing.
    void add(QList<Elemento>& elementi, bool lordo, const QString& codiceIVA, double importo, double sconto);
    // The code's element, added (with the code read) on its first amount; none when the code does not exist.
    Elemento* elementoOf(QList<Elemento>& elementi, const QString& codiceIVA);

    DbExecutor& m_db;
};
