#pragma once

#include "api/ApiCommandResult.h"
#include "api/ApiDocResult.h"
#include "api/ApiLabelsPrintResult.h"
#include "api/ApiModelListResult.h"
#include "api/ApiModelResult.h"
#include "api/ApiPreOrdineResult.h"
#include "api/ApiRettificaSaldiMagResult.h"
#include "api/ApiSendDocResult.h"
#include "api/ApiSendImageResult.h"
#include "api/ApiSendVerificaDocResult.h"
#include "api/ApiTaglieColoriResult.h"
#include "api/ArticoloTaglieColoriTipo.h"
#include "api/ErpHttpClient.h"
#include "api/LabelRow.h"
#include "core/OVDateTime.h"
#include "core/ViewContext.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class UploadLedger;

// A request body: none, a text sent as it is, a map sent as JSON, or JSON already encoded.
using ErpBody = std::variant<std::monostate, QString, QVariantMap, QByteArray>;

struct ErpGetOptions {
    ErpQuery queryParameters = {};
    std::chrono::milliseconds receiveTimeout{30000}; // the connect time-out too
    ErpRequest::ResponseType responseType = ErpRequest::ResponseType::Text;
    bool retry = true;
};

struct ErpPostOptions {
    ErpBody body = {};
    ErpQuery queryParameters = {};
    bool retry = true;
    std::chrono::milliseconds timeout{5000}; // the send time-out
};

// The client of the company's ERP web API. One instance exists while a company is open; the
// calls below are static and work on it, each request going to the service address of the moment
// it starts. A request that fails in a way a change of address may cure switches between the
// local and remote address once and is repeated there.
class OrvanePlusApi {
public:
    // A local effect of a call, run on the call's result; what it throws turns the result into the
    // error record.
    template <typename R> using Effect = std::function<void(const R&)>;

    using LabelRow = ::LabelRow;

    // Replaces the instance with a new one whose headers carry the device data of this moment.
    static void initialize();
    static void finalize();
    static std::shared_ptr<OrvanePlusApi> current();

    // The request operations: the answer, or the transport failure of the last attempt.
    QCoro::Task<ErpResponse> _get(QString path, ErpGetOptions options = {});
    QCoro::Task<ErpResponse> _post(QString path, ErpPostOptions options = {});
    // The only deletion of the API, on "/verifichedoc".
    QCoro::Task<ErpResponse> _delete(ErpQuery queryParameters);
    // Never fails; without `retry` a failure first switches the address.
    QCoro::Task<ApiCommandResult> _ping(bool retry = false);
    // Whether the server answers its ping with success; false without an instance.
    static QCoro::Task<bool> pingAndCheck();
    // Pings and lets a failure switch the address; never fails.
    static QCoro::Task<> pingAndSwitch();
    // Whether a change of address may cure the failure, and a change is allowed now.
    static bool _canRetry(const ErpTransportError& failure);
    // The Italian text of a failure; "Errore generico" for none.
    static QString _errorToString(std::exception_ptr failure);
    // The failure's own description; "Errore generico" for none.
    static QString describe(std::exception_ptr failure);
    // The answer's JSON object; anything else fails with "Risposta non valida dal server".
    static QVariantMap decodeAnswer(const ErpResponse& response);

    // Runs the call behind the waiting dialog; an unsuccessful result or a failure is shown as a
    // red toast unless `dontShowError`. A failure gives a record with `result` false and the
    // failure's text.
    template <typename R>
    static QCoro::Task<R> execute(ViewContext& context, QCoro::Task<R> action, bool dontShowError = false);

    // Writes the gzip'd company database into `fileName` as it arrives; fails with "Impossibile
    // connettersi al server" when the ping does not succeed; false when the instance went away
    // meanwhile. Cancelling the token aborts the download. Other failures reach the caller.
    static QCoro::Task<bool> getDatabase(int syncVersion, bool backgroundSync, QString fileName,
                                         QPointer<CancelToken> cancel = {});
    // The image's bytes; failures reach the caller.
    static QCoro::Task<QByteArray> immagine(QString id, bool small = false);

    // The calls below never fail: a failure gives the error record of the call's result kind.
    // `onData` runs on a successful answer that carries data (the article's API map as the server
    // returns it); `listini`: the API maps of the article's price-list rows.
    static QCoro::Task<ApiModelResult> articoloSend(QVariantMap articolo, std::optional<QVariantList> listini,
                                                    Effect<ApiModelResult> onData = {});
    // `onSuccess` stores the pre-order.
    static QCoro::Task<ApiPreOrdineResult> articoloPreOrdine(QString articolo, QString flagCF, QString clifor,
                                                             QString note, double qta,
                                                             Effect<ApiPreOrdineResult> onSuccess = {});
    // `onAnswer` runs on every result, successful or not.
    static QCoro::Task<ApiRettificaSaldiMagResult>
    articoloRettificaSaldi(QString articolo, QString magazzino, double esistenza,
                           Effect<ApiRettificaSaldiMagResult> onAnswer = {});
    static QCoro::Task<ApiLabelsPrintResult> articoloPrintLabels(QList<LabelRow> rows);
    static QCoro::Task<ApiSendImageResult> sendImageArticolo(QString codice, QString base64);
    static QCoro::Task<ApiModelListResult> articoloMovimenti(QString codice, bool extra, bool normali);
    // `magazzino`: the current warehouse of the parameters; `extra`: "@" with the show-extra switch on.
    static QCoro::Task<ApiTaglieColoriResult>
    articoloTaglieColori(QString articolo, QString magazzino, QString extra, ArticoloTaglieColoriTipo tipo);
    // `kind`: "sedi" when empty.
    static QCoro::Task<ApiModelListResult> analisiPeriodica(QString kind, OVDateTime from, OVDateTime to,
                                                            bool extra);
    static QCoro::Task<ApiModelListResult> schedaContabile(QString flagCF, QString clienteFornitore,
                                                           QVariantMap filters);
    // A successful answer must carry data, which `onData` takes over.
    static QCoro::Task<ApiModelResult> clienteFornitoreSend(QVariantMap clienteFornitore,
                                                            Effect<ApiModelResult> onData = {});
    static QCoro::Task<ApiCommandResult> clienteFornitoreUpdateGeo(QString flagCF, QString codice,
                                                                   double latitudine, double longitudine);
    static QCoro::Task<ApiCommandResult> rubricaUpdateGeo(QString codice, double latitudine,
                                                          double longitudine);
    // Fails with ApiError on every failure and on every answer without a document.
    static QCoro::Task<ApiDocResult> documentoFetch(QString seriale, bool isSerialeScadenza = false);
    static QCoro::Task<ApiModelListResult> listVerificheDoc();
    static QCoro::Task<ApiModelResult> takeVerificaDoc(QString guid);
    static QCoro::Task<ApiCommandResult> takeVerificaDocConfirm(QString guid, OVDateTime takeAt);
    // `confirmation`: the verification with its lines and lots, as the server takes it.
    static QCoro::Task<ApiSendVerificaDocResult> confirmVerificaDoc(QVariantMap confirmation);
    static QCoro::Task<ApiCommandResult> deleteVerificaDoc(QString guid);
    static QCoro::Task<ApiModelListResult> listMonitorPOS();
    static QCoro::Task<ApiCommandResult> deleteExtra();

    // Uploads of a record's API map, which carries the record's local "id". An id that is missing,
    // 0 or negative fails with the call's text before anything changes; a failure of the ledger
    // while marking the record fails the call. The ledger must outlive the call.
    static QCoro::Task<ApiSendDocResult> documentoSend(UploadLedger& ledger, QVariantMap documento);
    static QCoro::Task<ApiCommandResult> rilevazioneSend(UploadLedger& ledger, QVariantMap rilevazione);
    static QCoro::Task<ApiCommandResult> incassiPagamentiSend(UploadLedger& ledger,
                                                              QVariantMap incassoPagamento);
    static QCoro::Task<ApiCommandResult> turniSend(UploadLedger& ledger, QVariantMap turno);

private:
    struct Call {
        ErpRequest request;
        bool retry = true;
    };
    struct Upload {
        QString path;
        QString invalidIdText;
    };

    OrvanePlusApi() = default;

    static std::shared_ptr<OrvanePlusApi>& instanceSlot();
    static std::shared_ptr<OrvanePlusApi> requireInstance();
    static Call getCall(QString path, ErpGetOptions options);
    static Call postCall(QString path, ErpPostOptions options);

    QCoro::Task<ErpResponse> send(Call call);
    static QCoro::Task<QVariantMap> answer(Call call);
    template <typename R> static QCoro::Task<R> record(Call call);
    template <typename R>
    static QCoro::Task<R> recordWithEffect(Call call, Effect<R> effect, bool (*applies)(const R&));
    template <typename R> static QCoro::Task<R> upload(UploadLedger& ledger, QVariantMap map, Upload kind);

    ErpHttpClient m_client;
};

template <typename R>
QCoro::Task<R> OrvanePlusApi::execute(ViewContext& context, QCoro::Task<R> action, bool dontShowError) {
    const QString genericError = QStringLiteral("Si è verificato un errore");
    context.beginWaiting(QStringLiteral("Attendere..."));
    std::optional<R> outcome;
    QString failure;
    try {
        outcome = co_await std::move(action);
    } catch (...) {
        failure = describe(std::current_exception());
    }
    if (!outcome) {
        context.endWaiting();
        if (!dontShowError)
            context.toastError(genericError);
        co_return R(ApiCommandResult(false, failure));
    }
    if (!outcome->result && !dontShowError)
        context.toastError(outcome->error_msg.trimmed().isEmpty() ? genericError : outcome->error_msg);
    context.endWaiting();
    co_return std::move(*outcome);
}
