#pragma once

#include "core/OVDateTime.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class DbExecutor;
class Pagamenti;
class Scadenze;

// Makes the local open items of a stored document: its deposit and write-off pairs and the instalments
// of its payment terms.
class ScadenzeGenerator {
public:
    // Does nothing when the document or its payment terms cannot be read; otherwise replaces the
    // document's local rows, with new ones only for a confirmed document whose type posts to the cash book.
    static QCoro::Task<> run(qint64 idDoc, DbExecutor& db);

private:
    // What the open items take from the document row.
    struct Documento {
        qint64 id = 0;
        QString tipoDoc;
        std::optional<OVDateTime> dataDoc;
        QString serieDoc;
        double numeroDoc = 0;
        double totaleDoc = 0;
        double residuo = 0;
        double imponibile = 0;
        double imposta = 0;
        double acconto = 0;
        double abbuono = 0;
        QString pagamento;
        QString clienteFornitoreKey;
        QString destDiversa;
        bool flagExtra = false;
        bool flagConfermato = false;
        bool flagPrimanota = false;
    };

    static std::optional<Documento> read(qint64 idDoc, DbExecutor& db);
    static Scadenze rowOf(const Documento& doc, const QString& tipo);
    // The pair of rows of a deposit ("A", rows 1 and 2) or write-off ("B", rows 3 and 4).
    static QCoro::Task<> savePair(const Documento& doc, const QString& tipo, double amount, DbExecutor& db);
    static QCoro::Task<> saveRate(const Documento& doc, const Pagamenti& pagamento, DbExecutor& db);
};
