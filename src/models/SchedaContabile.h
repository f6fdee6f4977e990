#pragma once

#include "core/OVDateTime.h"
#include "models/ApiRecordListResult.h"
#include "models/SchedaContabileRecordType.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <optional>

// One line of the ledger card of a customer or supplier, as the ERP server sends it; never stored.
class SchedaContabile {
public:
    // Values of the wrong kind throw JsonTypeError.
    static SchedaContabile fromJson(const QVariantMap& map);
    // The ledger card of the party from the ERP server; `filters` go along as query parameters.
    static QCoro::Task<ApiRecordListResult<SchedaContabile>> fetch(QString flagCF, QString clienteFornitore,
                                                                   QVariantMap filters);

    QString serialeDoc; // null when missing
    std::optional<OVDateTime> dataReg;
    std::optional<OVDateTime> dataDoc;
    QString causale;
    QString causaleDesc;
    QString serieDoc;
    std::optional<double> numeroDoc;
    QString pagamentoDesc; // null when missing
    double dare = 0;
    double avere = 0;
    // "N" for an ordinary line, also when the server sends none.
    QString tipologia = QStringLiteral("N");
    bool flagExtra = false;
    SchedaContabileRecordType recordType;
};
