#pragma once

#include "api/ApiSendVerificaDocResult.h"
#include "core/OVDateTime.h"
#include "data/BaseModel.h"
#include "data/ListModelBloc.h"
#include "models/Articoli.h"
#include "models/VerificheDocDetail.h"
#include "models/VerificheDocLotti.h"
#include "models/VerificheDocStato.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class AspEsteriori;
class DocT;
class Vettori;
class ViewContext;

// A goods verification (table VerificheDoc, keyed by the server's `guid`): the check on the device of
// the goods of a document the ERP server prepared. Taken from the server in state IN_VERIFICA, counted by
// scanning, then sent back. Unlike the records keyed by id, the explicit new flag decides insert or update.
class VerificheDoc : public BaseModel {
public:
    // The guid of the marker that several verifications were taken at once.
    static inline const QString multiGuid = QStringLiteral("MULTI");
    static inline const QString alreadySent =
        QStringLiteral("La verifica risulta già inviata: nessuna modifica eseguita");

    // Not new; a new version-4 UUID when no guid is given.
    explicit VerificheDoc(QString guid = QString());

    // A stored row, or with `forApi` a server map to show; not new.
    static VerificheDoc fromJson(const QVariantMap& map, bool forApi = false, bool forClone = false);
    // A verification taken from the server: new, read in the API encoding.
    static VerificheDoc newFromJson(const QVariantMap& map);
    // The clone map alone carries `vettoreDescr`.
    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return m_isNew; }
    void setIsNew(bool value) { m_isNew = value; }
    // Every field of the other verification but the new flag.
    void copyFrom(const VerificheDoc& other);

    static QString statoValue(VerificheDocStato stato);
    // Any other letter reads as NON_VERIFICATO.
    static VerificheDocStato statoIndex(const QString& letter);
    // "VerificheDocStato." and the name.
    static QString statoText(VerificheDocStato stato);

    // A copy still being counted changes nothing of a verification stored as sent (StaleRecordError,
    // alreadySent).
    QCoro::Task<> validate(DbExecutor& db) override;
    // Deletes the linked local document unless it is confirmed.
    QCoro::Task<bool> beforeDelete(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;
    QCoro::Task<> afterSave(DbExecutor& db) override;
    QCoro::Task<qint64> dbDelete(DbExecutor& db) override;

    // Queries, with the carrier's description; without an executor on the open company database.
    static QCoro::Task<std::optional<VerificheDoc>> findByGUID(QString guid, DbExecutor* executor = nullptr);
    // None at once for no id or 0.
    static QCoro::Task<std::optional<VerificheDoc>> findByIdDoc(std::optional<qint64> idDoc,
                                                                DbExecutor* executor = nullptr);
    // A page of the list: `ragSociale` holding the search text, states chosen by the filters "stato_O",
    // "stato_P" and "stato_R" (none chosen shows nothing); by state, last sent first.
    static QCoro::Task<QList<VerificheDoc>> findModels(QString searchText, QVariantMap filters, int limit,
                                                       int offset);
    // Pages of the verifications being counted.
    static std::unique_ptr<ListModelBloc<VerificheDoc>> createProvider();
    QCoro::Task<QList<VerificheDocDetail>> fetchRows(DbExecutor* executor = nullptr) const;
    QCoro::Task<QList<VerificheDocLotti>> fetchLotti(DbExecutor* executor = nullptr) const;

    // Scanning: the line the code (or the picked article) counts on, saved, or none after an error dialog
    // that shows the failure and the code. With `increment` the line counts one more piece, except for a
    // serial already counted under it.
    QCoro::Task<std::optional<VerificheDocDetail>>
    postBarcode(ViewContext& context, QString barcode, std::optional<Articoli> articolo, bool increment);
    // Scans of articles outside the verification are refused.
    static bool checkArticoloInVerifica();
    // In one transaction: this verification when new, the line linked to it, this verification again.
    QCoro::Task<bool> postRow(VerificheDocDetail& line);

    // Links with local documents. updateFromDoc and deleteLinkedToDoc run in the document's transaction.
    static QCoro::Task<> updateFromDoc(const DocT* doc, DbExecutor& db);
    static QCoro::Task<> deleteLinkedToDoc(qint64 idDoc, DbExecutor& db);
    static QCoro::Task<bool> isLinkedToDoc(qint64 idDoc);
    bool isLinkedToLocalDoc() const { return idDoc.value_or(0) != 0; }

    // Sending.
    // Lines of the verification still NON_VERIFICATO.
    static QCoro::Task<qint64> countDetailByState(QString guid);
    // NON_VERIFICATO lines become NON_RILEVATO in one statement; gives how many changed.
    QCoro::Task<qint64> forceConfirm() const;
    // No line in a state other than VERIFICATO (also when there is no line).
    static QCoro::Task<bool> isAllState(QString guid);
    // A successful answer: its `sentAt`, VERIFICATO or CON_DIFFERENZE, saved (without an executor in a
    // transaction of its own). A failed one changes nothing.
    QCoro::Task<> confirmSending(ApiSendVerificaDocResult result, DbExecutor* executor = nullptr);

    // Shipping data of the confirmation page; nothing is saved, each gives false.
    bool changeVettore(const std::optional<Vettori>& vettore);
    bool changeAspEsteriore(const AspEsteriori& aspetto);
    bool haveShippingId() const;
    bool haveNoteInterne() const;

    QString pageTitle() const;
    QString toString() const;

    QString guid;
    VerificheDocStato stato = VerificheDocStato::NON_VERIFICATO;
    QString tipoDoc = QStringLiteral("");
    std::optional<OVDateTime> dataDoc;
    QString serieDoc = QStringLiteral("");
    double numeroDoc = 0;
    QString ragSociale = QStringLiteral("");
    std::optional<OVDateTime> takeAt;
    std::optional<OVDateTime> createdAt;
    std::optional<OVDateTime> sentAt;
    double pesoLordo = 0;
    qint64 colli = 0;
    double volume = 0;
    QString noteInterne = QStringLiteral("");
    QString aspEsteriore = QStringLiteral("");
    QString aspEsterioreDescr = QStringLiteral("");
    QString vettore = QStringLiteral("");
    QString tipoDocDescr = QStringLiteral("");
    // Joined from Vettori; never stored.
    QString vettoreDescr = QStringLiteral("");
    // None when the shipment has no identifier.
    QString shippingId;
    std::optional<qint64> idDoc;

private:
    static QCoro::Task<std::optional<VerificheDoc>> findFirst(SqlFragment where, DbExecutor* executor);
    static QCoro::Task<QList<VerificheDoc>> providerQuery(QString searchText, QVariantMap filters, int limit,
                                                          int offset);
    static SqlFragment statiCondition(const QVariantMap& filters);
    // A serial counts once: scanning it again must not count the line again.
    static QCoro::Task<bool> serialeAlreadyCounted(const VerificheDocDetail& line);
    QCoro::Task<VerificheDocDetail> lineForScan(QString barcode, const std::optional<Articoli>& articolo);

    bool m_isNew = false;
};
