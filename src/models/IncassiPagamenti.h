#pragma once

#include "api/ApiCommandResult.h"
#include "core/OVDateTime.h"
#include "data/BaseModel.h"
#include "models/Scadenze.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <array>
#include <optional>

class ClientiFornitori;
class ViewContext;

// A cash-in from a customer or a payment to a supplier, recorded on the device against the party's open
// items and uploaded to the server. The items it settles are open-item rows whose serial is its id.
class IncassiPagamenti : public BaseModel {
public:
    // The optional values of the constructor.
    struct Options {
        // Its day is kept; none: the day of dataReg.
        std::optional<OVDateTime> dataDoc;
        bool flagAnticipo = false;
        qint64 flagInviato = 0;
        QString guid;
        bool isDDT = false;
        QString tipologia = QStringLiteral("N");
        // 0 counts as shift 1.
        qint64 turno = 1;
    };

    IncassiPagamenti();
    // `dataReg` none: now.
    IncassiPagamenti(QString flagCF, QString clienteFornitore, std::optional<OVDateTime> dataReg,
                     bool flagExtra, std::array<double, 6> importoCassa, double importoCassaAbbuoni);
    IncassiPagamenti(QString flagCF, QString clienteFornitore, std::optional<OVDateTime> dataReg,
                     bool flagExtra, std::array<double, 6> importoCassa, double importoCassaAbbuoni,
                     Options options);

    // The amounts are read from `importi` under the codes of the parameters' cash registers; a register
    // without a code, or whose code the map lacks, takes 0. InvalidParamsException without loaded parameters.
    static IncassiPagamenti fromImporti(QString flagCF, QString clienteFornitore,
                                        std::optional<OVDateTime> dataReg, bool flagExtra,
                                        QVariantMap importi);

    static IncassiPagamenti fromJson(const QVariantMap& row);
    // The database row; with `forApi` the upload map of the record without its settled items.
    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return id < 1; }

    // On the executor when given, else on the open company database.
    static QCoro::Task<std::optional<IncassiPagamenti>> findById(qint64 id, DbExecutor* db = nullptr);
    // The settlement rows of the cash-in ("P"; "I" in transport-document mode).
    static QCoro::Task<QList<Scadenze>> fetchItems(qint64 id, DbExecutor* db = nullptr);
    static QCoro::Task<QList<Scadenze>> fetchItemsDDT(qint64 id);
    // The stored rows of the settlement of fetchItems, or with `isDDT` of fetchItemsDDT, in their order.
    static QList<QVariantMap> settledRows(qint64 id, bool isDDT, DbExecutor* db = nullptr);

    bool useCliente() const { return flagCF == QStringLiteral("C"); }
    bool useFornitore() const { return flagCF == QStringLiteral("F"); }
    bool useClienteFornitore() const { return useCliente() || useFornitore(); }
    // flagCF followed by the party code; none without a party kind.
    QString clienteFornitoreKey() const;
    QCoro::Task<std::optional<ClientiFornitori>> clienteFornitoreModel(DbExecutor& db) const;
    QString descrizioneOperazione() const { return descrizioneOperazione(flagCF); }
    // "Pagamento" for a supplier's party kind, else "Incasso".
    static QString descrizioneOperazione(const QString& flagCF);

    // Prints the receipt of the stored cash-in with that id on the device's Bluetooth printer; true with any
    // other printer, nothing printed. DatabaseInvalidError when no database is open.
    static QCoro::Task<bool> printRicevuta(ViewContext& context, qint64 id);

    // Upload states, each in its own transaction; changes fire ChangedIncassoPagamentoEvent.
    // DatabaseInvalidError when no database is open.
    // "Being sent" when still to send; gives the number of rows changed.
    static QCoro::Task<int> setToPending(qint64 id);
    // The same for the records of a synchroniser pass, in one transaction; gives the ids marked.
    static QCoro::Task<QList<qint64>> setToPending(QList<qint64> ids);
    // Nothing when no database is open or no such record is being sent; the error text is not kept.
    static QCoro::Task<> confirmSending(qint64 id, ApiCommandResult result);
    static QCoro::Task<int> resetPending();
    // Those of the records that are still being sent go back to "to send" (a pass that ended early).
    static QCoro::Task<int> resetPending(QList<qint64> ids);

    // Gives the record a guid and the open cash shift (started when none is open).
    QCoro::Task<bool> beforeSave(bool isNew, DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;

    qint64 id = -1;
    QString guid;
    QString flagCF;
    QString clienteFornitore;
    OVDateTime dataReg;
    OVDateTime dataDoc;
    bool flagExtra = false;
    // importoCassa1 ... importoCassa6.
    std::array<double, 6> importoCassa{};
    double importoCassaAbbuoni = 0;
    qint64 flagInviato = 0;
    bool flagAnticipo = false;
    QString tipologia = QStringLiteral("N");
    bool isDDT = false;
    qint64 turno = 1;
};
