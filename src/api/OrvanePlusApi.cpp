/*
 * Implements the calls to the ERP server on top of ErpHttpClient. A public call builds a Call with
 * getCall() or postCall() and passes it to record(), recordWithEffect() or answer(), which hold
 * the current instance while send() makes one attempt and at most one repeat on the other address.
 * The JSON answer then becomes a result object; record() turns failures into an error result,
 * while getDatabase(), immagine() and documentoFetch() throw. The send calls for local records go
 * through upload(), which also keeps the UploadLedger in step. initialize() must have run before a
 * call can reach the server.
 */
#include "api/OrvanePlusApi.h"

#include "api/UploadLedger.h"
#include "core/AppErrors.h"
#include "core/ErrorReport.h"
#include "core/JsonTypeError.h"
#include "core/PrefManager.h"
#include "core/VariantKind.h"
#include "data/RunOnWorker.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Every co_await here awaits a task made in an earlier statement: GCC 12 mishandles temporaries, braced
// initialisers above all, that live across a suspension of the same full-expression.

namespace {
const QString connectionFailed = u"Connessione al server fallita"_s;
const QString invalidAnswer = u"Risposta non valida dal server"_s;

QByteArray jsonOf(const QVariantMap& map) {
    return QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
}

// A text goes out as its plain UTF-8 bytes, without JSON quotes, and a byte array is taken as JSON
// already encoded. An empty result means no body at all, and then no content type is set either.
std::optional<QByteArray> encodedBody(const ErpBody& body) {
    if (const auto* text = std::get_if<QString>(&body))
        return text->toUtf8();
    if (const auto* map = std::get_if<QVariantMap>(&body))
        return jsonOf(*map);
    if (const auto* json = std::get_if<QByteArray>(&body))
        return *json;
    return std::nullopt;
}

// A missing or null "error_msg" gives the general text; a numeric one is turned into its digits.
QString errorMessageOf(const QJsonObject& answer) {
    const QJsonValue message = answer.value(u"error_msg"_s);
    if (message.isUndefined() || message.isNull())
        return invalidAnswer;
    return message.toVariant().toString();
}

// The text of an answer whose status is outside 200-299.
QString errorAnswerText(const ErpResponse& response) {
    if (response.type != ErpRequest::ResponseType::Text)
        return invalidAnswer;
    const QString text = response.text();
    // Compares the body, not the status: the server answered with the bare text 404.
    if (text == QLatin1String("404"))
        return u"Server non disponibile"_s;
    if (text.trimmed().isEmpty())
        return invalidAnswer;
    QJsonParseError error;
    // Text that is not JSON, such as an HTML error page, gives the general message instead of
    // being shown to the user.
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError)
        return invalidAnswer;
    if (document.isArray())
        return connectionFailed;
    return document.isObject() ? errorMessageOf(document.object()) : invalidAnswer;
}

// The record's local id: an integer, or absent (0).
qint64 uploadId(const QVariantMap& map) {
    // A missing key yields an invalid variant and so 0, which upload() refuses. A value of another
    // kind throws instead of being converted to some id.
    const QVariant id = map.value(u"id"_s);
    switch (VariantKind::of(id)) {
    case VariantKind::Null:
        return 0;
    case VariantKind::Integer:
        return id.toLongLong();
    default:
        throw JsonTypeError(u"id"_s, u"intero"_s, QString::fromLatin1(id.typeName()));
    }
}
} // namespace

// Holds the one instance, null until initialize() and again after finalize(). It is returned by
// reference so that those two can replace it.
std::shared_ptr<OrvanePlusApi>& OrvanePlusApi::instanceSlot() {
    static std::shared_ptr<OrvanePlusApi> instance;
    return instance;
}

void OrvanePlusApi::initialize() {
    finalize();
    instanceSlot() = std::shared_ptr<OrvanePlusApi>(new OrvanePlusApi);
}

// Calls still running keep their instance alive until they end.
void OrvanePlusApi::finalize() {
    instanceSlot().reset();
}

// Returns a copy of the pointer, possibly null. Whoever holds the copy keeps the instance alive
// across a suspension, even if finalize() runs meanwhile.
std::shared_ptr<OrvanePlusApi> OrvanePlusApi::current() {
    return instanceSlot();
}

// For calls that make no sense without an instance; the UserMessage text is what describe()
// returns for it.
std::shared_ptr<OrvanePlusApi> OrvanePlusApi::requireInstance() {
    auto instance = current();
    if (!instance)
        throw UserMessage(u"Nessuna azienda aperta"_s);
    return instance;
}

// The receive limit also bounds connecting, while sending keeps its fixed 5 seconds: a ping with 3
// seconds has 3 to connect, 5 to send and 3 to receive.
OrvanePlusApi::Call OrvanePlusApi::getCall(QString path, ErpGetOptions options) {
    ErpRequest request;
    request.path = std::move(path);
    request.query = std::move(options.queryParameters);
    request.connectTimeout = options.receiveTimeout;
    request.receiveTimeout = options.receiveTimeout;
    request.sendTimeout = 5s;
    request.responseType = options.responseType;
    return Call{std::move(request), options.retry};
}

// Here options.timeout bounds sending alone; connecting and receiving keep 30 seconds each,
// whatever the caller passes.
OrvanePlusApi::Call OrvanePlusApi::postCall(QString path, ErpPostOptions options) {
    ErpRequest request;
    request.method = ErpRequest::Method::Post;
    request.path = std::move(path);
    request.query = std::move(options.queryParameters);
    request.body = encodedBody(options.body);
    request.connectTimeout = 30s;
    request.receiveTimeout = 30s;
    request.sendTimeout = options.timeout;
    return Call{std::move(request), options.retry};
}

// Returns the task of send(), which runs on this object, so the caller must hold the instance
// until the task ends.
QCoro::Task<ErpResponse> OrvanePlusApi::_get(QString path, ErpGetOptions options) {
    return send(getCall(std::move(path), std::move(options)));
}

QCoro::Task<ErpResponse> OrvanePlusApi::_post(QString path, ErpPostOptions options) {
    return send(postCall(std::move(path), std::move(options)));
}

// Leaves the request's default time-outs in place and allows the repeat on the other address.
QCoro::Task<ErpResponse> OrvanePlusApi::_delete(ErpQuery queryParameters) {
    ErpRequest request;
    request.method = ErpRequest::Method::Delete;
    request.path = u"/verifichedoc"_s;
    request.query = std::move(queryParameters);
    return send(Call{std::move(request), true});
}

// Makes the first attempt on the current service address and, if the call allows it and the
// failure qualifies, switches the address and tries once more. A second failure goes to the caller
// and leaves the address switched.
QCoro::Task<ErpResponse> OrvanePlusApi::send(Call call) {
    try {
        // The request is copied into the attempt, so that `call` still holds it whole for the
        // repeat.
        auto attempt = m_client.send(PrefManager::serviceUrl(), call.request);
        co_return co_await std::move(attempt);
    } catch (const ErpTransportError& failure) {
        if (!call.retry || !_canRetry(failure))
            throw;
    }
    // Outside the handler because co_await is not allowed inside one. serviceUrl() is read again
    // below to pick up the switched address. A POST that allows the repeat can therefore reach the
    // server once per attempt.
    PrefManager::switchLocalRemoteUrl();
    auto repeat = m_client.send(PrefManager::serviceUrl(), call.request);
    co_return co_await std::move(repeat);
}

// Decides whether the other address is worth trying. A bad response means a server did answer, and
// a cancelled request was given up by its caller, so neither is repeated; the same goes for
// connect and send time-outs and for other socket failures.
bool OrvanePlusApi::_canRetry(const ErpTransportError& failure) {
    qDebug().noquote() << "ERP request failed:" << failure.description() << failure.cause();
    if (!PrefManager::canSwitchLocalRemote())
        return false;
    switch (failure.kind()) {
    case ErpTransportError::Kind::ReceiveTimeout:
    case ErpTransportError::Kind::HostLookupFailed:
    case ErpTransportError::Kind::ConnectionRefused:
    case ErpTransportError::Kind::Unknown:
        return true;
    default:
        return false;
    }
}

// Turns a failure into an error result instead of throwing. With `retry` true, send() does the
// switching and repeats the ping at once; with false there is no repeat, and a failure moves the
// address for the calls that follow.
QCoro::Task<ApiCommandResult> OrvanePlusApi::_ping(bool retry) {
    std::exception_ptr failure;
    try {
        auto ping = _get(u"/ping"_s, {.receiveTimeout = 3s, .retry = retry});
        const ErpResponse response = co_await std::move(ping);
        co_return ApiCommandResult::fromData(decodeAnswer(response));
    } catch (...) {
        failure = std::current_exception();
    }
    // Skipped after a ping with retry, since send() may already have switched and a second switch
    // would undo it.
    if (!retry)
        PrefManager::switchLocalRemoteUrl();
    co_return ApiCommandResult::fromError(failure);
}

// True when the server answered and its answer has a true `result`; no instance counts as not
// connected.
QCoro::Task<bool> OrvanePlusApi::pingAndCheck() {
    const auto instance = current();
    if (!instance)
        co_return false;
    auto ping = instance->_ping(true);
    const ApiCommandResult result = co_await std::move(ping);
    co_return result.result;
}

QCoro::Task<> OrvanePlusApi::pingAndSwitch() {
    const auto instance = current();
    if (!instance)
        co_return;
    // The result is dropped: what remains of this call is the address that _ping() may have
    // switched.
    auto ping = instance->_ping();
    co_await std::move(ping);
}

// Rethrows the exception to find its type. The handlers run from the specific to the general:
// ErpTransportError derives from std::exception and would be caught by that handler if it came
// first. A null pointer or a foreign type falls through to the general text.
QString OrvanePlusApi::describe(std::exception_ptr failure) {
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const UserMessage& e) {
        return e.text();
    } catch (const ErpTransportError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return u"Errore generico"_s;
}

// Differs from describe() for transport failures alone: a failure carrying an answer gives the
// text found in that answer, and one without gives the connection message, not a technical one
// such as "Receive timeout (GET /ping)".
QString OrvanePlusApi::_errorToString(std::exception_ptr failure) {
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const ErpTransportError& e) {
        return e.response() ? errorAnswerText(*e.response()) : connectionFailed;
    } catch (...) {
    }
    return describe(failure);
}

// Broken JSON and an empty body both parse to a null document, so they are refused here together
// with arrays and other non-objects.
QVariantMap OrvanePlusApi::decodeAnswer(const ErpResponse& response) {
    const QJsonDocument document = QJsonDocument::fromJson(response.body);
    if (!document.isObject())
        throw UserMessage(invalidAnswer);
    return document.object().toVariantMap();
}

// The local `instance` keeps the object alive while send() is suspended, even if the company is
// closed in the meantime. Failures of the lookup, the transfer and the decoding reach the caller
// when it awaits the task.
QCoro::Task<QVariantMap> OrvanePlusApi::answer(Call call) {
    const auto instance = requireInstance();
    auto sending = instance->send(std::move(call));
    const ErpResponse response = co_await std::move(sending);
    co_return decodeAnswer(response);
}

// The usual way to ask for a result object. A missing instance, a transport failure, an unreadable
// answer and an exception from R::fromData() all become an error R, so callers test `result`
// instead of catching.
template <typename R> QCoro::Task<R> OrvanePlusApi::record(Call call) {
    std::exception_ptr failure;
    try {
        auto asking = answer(std::move(call));
        const QVariantMap answered = co_await std::move(asking);
        co_return R::fromData(answered);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return R(ApiCommandResult::fromError(failure));
}

// Runs `effect` on the result when `applies` accepts it. If the effect throws, the caller receives
// an error record although the server has already carried out the request.
template <typename R>
QCoro::Task<R> OrvanePlusApi::recordWithEffect(Call call, Effect<R> effect, bool (*applies)(const R&)) {
    auto asking = record<R>(std::move(call));
    R result = co_await std::move(asking);
    if (!effect || !applies(result))
        co_return result;
    std::exception_ptr failure;
    try {
        effect(result);
    } catch (...) {
        failure = std::current_exception();
    }
    // Returning from inside a handler would end the frame while the exception is still being handled.
    co_return failure ? R(ApiCommandResult::fromError(failure)) : result;
}

// Downloads the database into `fileName`; true means that a success status and the whole body
// arrived. Failures of the download are thrown, not turned into a result, so the caller must catch
// them.
QCoro::Task<bool> OrvanePlusApi::getDatabase(int syncVersion, bool backgroundSync, QString fileName,
                                             QPointer<CancelToken> cancel) {
    // The short ping comes first and may switch the address, so that an unreachable server is
    // noticed before the download with its 600 second limits.
    auto ping = pingAndCheck();
    if (!co_await std::move(ping))
        throw UserMessage(u"Impossibile connettersi al server"_s);
    // Looked up again after the suspension, because the instance may have been finalized or
    // replaced during the ping.
    const auto instance = current();
    if (!instance)
        co_return false;
    const ErpQuery query = {{u"syncVersion"_s, syncVersion}, {u"backgroundSync"_s, backgroundSync}};
    Call call = getCall(
        u"/db/get"_s,
        {.queryParameters = query, .receiveTimeout = 600s, .responseType = ErpRequest::ResponseType::Bytes});
    // With a file name the body is written as it arrives and the answer carries none, which is why
    // the response below is not used. A cancellation gives the kind Cancelled, which send() does
    // not repeat.
    call.request.saveTo = std::move(fileName);
    call.request.cancel = std::move(cancel);
    auto download = instance->send(std::move(call));
    co_await std::move(download);
    co_return true;
}

QCoro::Task<QByteArray> OrvanePlusApi::immagine(QString id, bool small) {
    const auto instance = requireInstance();
    // The id is a single path segment: unescaped, "A/B" would address two segments, while "A%2FB"
    // stays one.
    const QString path = u"/image/"_s + QString::fromLatin1(QUrl::toPercentEncoding(id));
    const ErpQuery query = {{u"small"_s, small}};
    const ErpGetOptions options = {
        .queryParameters = query, .receiveTimeout = 600s, .responseType = ErpRequest::ResponseType::Bytes};
    auto download = instance->_get(path, options);
    const ErpResponse response = co_await std::move(download);
    co_return response.body;
}

// Sends an article and passes the answer to `onData` if it succeeded and contains data. A success
// without data is returned as it is, unlike in clienteFornitoreSend().
QCoro::Task<ApiModelResult> OrvanePlusApi::articoloSend(QVariantMap articolo,
                                                        std::optional<QVariantList> listini,
                                                        Effect<ApiModelResult> onData) {
    // No price lists leaves the key out of the body, whereas an empty list is sent as an empty
    // array.
    if (listini)
        articolo.insert(u"_listini"_s, *listini);
    return recordWithEffect<ApiModelResult>(
        postCall(u"/articolo/send"_s, {.body = articolo, .timeout = 20s}), std::move(onData),
        [](const ApiModelResult& r) { return r.result && r.data.has_value(); });
}

QCoro::Task<ApiPreOrdineResult> OrvanePlusApi::articoloPreOrdine(QString articolo, QString flagCF,
                                                                 QString clifor, QString note, double qta,
                                                                 Effect<ApiPreOrdineResult> onSuccess) {
    // A null text would be written as a bare key, so `articolo` and `note` are replaced by empty
    // texts and give "articolo=". The quantity goes out as a real: 3 becomes "qta=3.0".
    const ErpQuery query = {{u"articolo"_s, articolo.isNull() ? u""_s : articolo},
                            {u"flagcf"_s, flagCF},
                            {u"clifor"_s, clifor},
                            {u"note"_s, note.isNull() ? u""_s : note},
                            {u"qta"_s, qta}};
    return recordWithEffect<ApiPreOrdineResult>(
        getCall(u"/articolo/magazzino/preordine"_s, {.queryParameters = query, .receiveTimeout = 10s}),
        std::move(onSuccess), [](const ApiPreOrdineResult& r) { return r.result; });
}

QCoro::Task<ApiRettificaSaldiMagResult>
OrvanePlusApi::articoloRettificaSaldi(QString articolo, QString magazzino, double esistenza,
                                      Effect<ApiRettificaSaldiMagResult> onAnswer) {
    const ErpQuery query = {
        {u"articolo"_s, articolo}, {u"magazzino"_s, magazzino}, {u"esistenza"_s, esistenza}};
    // The predicate accepts every result, so `onAnswer` also sees refusals by the server and the
    // error records of failed calls.
    return recordWithEffect<ApiRettificaSaldiMagResult>(
        getCall(u"/articolo/magazzino/rettifica"_s, {.queryParameters = query, .receiveTimeout = 10s}),
        std::move(onAnswer), [](const ApiRettificaSaldiMagResult&) { return true; });
}

QCoro::Task<ApiLabelsPrintResult> OrvanePlusApi::articoloPrintLabels(QList<LabelRow> rows) {
    const QVariantMap body = LabelRow::printBody(rows);
    // No repeat on the other address: a time-out may come after the server has begun to print, and
    // a second request could print the labels twice.
    return record<ApiLabelsPrintResult>(
        postCall(u"/articolo/labels/print"_s, {.body = body, .retry = false, .timeout = 120s}));
}

// Works like record() but is written out, because the original exception is needed for the error
// report.
QCoro::Task<ApiSendImageResult> OrvanePlusApi::sendImageArticolo(QString codice, QString base64) {
    const ErpQuery query = {{u"codice"_s, codice}, {u"encoded"_s, true}};
    std::exception_ptr failure;
    try {
        // The base64 text is the whole body, sent as it stands and not wrapped in a JSON object.
        auto asking = answer(postCall(u"/articolo/sendimage"_s, {.body = base64, .queryParameters = query}));
        const QVariantMap answered = co_await std::move(asking);
        co_return ApiSendImageResult::fromData(answered);
    } catch (...) {
        failure = std::current_exception();
    }
    ErrorReport::captureException(describe(failure), {{u"call"_s, u"sendImageArticolo"_s}});
    co_return ApiSendImageResult(ApiCommandResult::fromError(failure));
}

QCoro::Task<ApiModelListResult> OrvanePlusApi::articoloMovimenti(QString codice, bool extra, bool normali) {
    const ErpQuery query = {{u"codice"_s, codice}, {u"normali"_s, normali}, {u"extra"_s, extra}};
    return record<ApiModelListResult>(postCall(u"/articolo/movimenti"_s, {.queryParameters = query}));
}

QCoro::Task<ApiTaglieColoriResult> OrvanePlusApi::articoloTaglieColori(QString articolo, QString magazzino,
                                                                       QString extra,
                                                                       ArticoloTaglieColoriTipo tipo) {
    // Each value other than disponibilitaContabile is sent as "E".
    const QString tipoText = tipo == ArticoloTaglieColoriTipo::disponibilitaContabile ? u"C"_s : u"E"_s;
    const ErpQuery query = {
        {u"articolo"_s, articolo}, {u"magazzino"_s, magazzino}, {u"extra"_s, extra}, {u"tipo"_s, tipoText}};
    return record<ApiTaglieColoriResult>(getCall(u"/articolo/tagliecolori"_s, {.queryParameters = query}));
}

QCoro::Task<ApiModelListResult> OrvanePlusApi::analisiPeriodica(QString kind, OVDateTime from, OVDateTime to,
                                                                bool extra) {
    // An empty or null kind asks for "sedi". The kind is part of the path, so it is escaped like
    // the image id.
    const QString path = u"/statistiche/analisiperiodica/"_s +
                         QString::fromLatin1(QUrl::toPercentEncoding(kind.isEmpty() ? u"sedi"_s : kind));
    // The dates are wrapped as OVDateTime variants, the type ErpQueryEncoder looks for; midnight
    // on 31 January 2024 in local time becomes "from=2024-01-31%2000%3A00%3A00.000".
    const ErpQuery query = {{u"from"_s, QVariant::fromValue(from)},
                            {u"to"_s, QVariant::fromValue(to)},
                            {u"normali"_s, true},
                            {u"extra"_s, extra}};
    return record<ApiModelListResult>(getCall(path, {.queryParameters = query}));
}

QCoro::Task<ApiModelListResult> OrvanePlusApi::schedaContabile(QString flagCF, QString clienteFornitore,
                                                               QVariantMap filters) {
    ErpQuery query = {{u"flagCF"_s, flagCF}, {u"clienteFornitore"_s, clienteFornitore}};
    // The filters follow the two fixed parameters in key order. One with the same key as a fixed
    // parameter is added as a second pair and does not replace it.
    for (auto it = filters.cbegin(); it != filters.cend(); ++it)
        query.append({it.key(), it.value()});
    return record<ApiModelListResult>(
        getCall(u"/clientefornitore/schedacontabile"_s, {.queryParameters = query}));
}

// Sends a customer or supplier and treats a success without data as an invalid answer. A refusal
// by the server comes back unchanged, without calling `onData`.
QCoro::Task<ApiModelResult> OrvanePlusApi::clienteFornitoreSend(QVariantMap clienteFornitore,
                                                                Effect<ApiModelResult> onData) {
    auto sending = record<ApiModelResult>(postCall(u"/clientefornitore/send"_s, {.body = clienteFornitore}));
    ApiModelResult result = co_await std::move(sending);
    if (!result.result)
        co_return result;
    std::exception_ptr failure;
    // One try covers the missing data and the callback, so both reach the caller as an error
    // record.
    try {
        if (!result.data)
            throw UserMessage(invalidAnswer);
        if (onData)
            onData(result);
    } catch (...) {
        failure = std::current_exception();
    }
    co_return failure ? ApiModelResult(ApiCommandResult::fromError(failure)) : result;
}

QCoro::Task<ApiCommandResult> OrvanePlusApi::clienteFornitoreUpdateGeo(QString flagCF, QString codice,
                                                                       double latitudine,
                                                                       double longitudine) {
    // Coordinates are written in their shortest exact form, a whole one with its decimal: 45.4642
    // stays "45.4642" and 9 becomes "9.0".
    const ErpQuery query = {{u"flagCF"_s, flagCF},
                            {u"codice"_s, codice},
                            {u"latitudine"_s, latitudine},
                            {u"longitudine"_s, longitudine}};
    return record<ApiCommandResult>(postCall(u"/clientefornitore/update_geo"_s, {.queryParameters = query}));
}

QCoro::Task<ApiCommandResult> OrvanePlusApi::rubricaUpdateGeo(QString codice, double latitudine,
                                                              double longitudine) {
    const ErpQuery query = {
        {u"codice"_s, codice}, {u"latitudine"_s, latitudine}, {u"longitudine"_s, longitudine}};
    return record<ApiCommandResult>(postCall(u"/rubrica/update_geo"_s, {.queryParameters = query}));
}

// Returns the document or throws ApiError, whatever went wrong; the actual reason is kept in the
// debug output alone.
QCoro::Task<ApiDocResult> OrvanePlusApi::documentoFetch(QString seriale, bool isSerialeScadenza) {
    const ErpQuery query = {{u"seriale"_s, seriale}, {u"isScad"_s, isSerialeScadenza}};
    try {
        auto asking = answer(getCall(u"/documento/get"_s, {.queryParameters = query}));
        const QVariantMap answered = co_await std::move(asking);
        co_return ApiDocResult::fromData(answered);
    } catch (...) {
        qDebug().noquote() << "Document fetch failed:" << describe(std::current_exception());
    }
    throw ApiError();
}

QCoro::Task<ApiModelListResult> OrvanePlusApi::listVerificheDoc() {
    return record<ApiModelListResult>(getCall(u"/verifichedoc"_s, {}));
}

// A GET that asks for the document check; takeVerificaDocConfirm() then posts the time of taking
// to the same path.
QCoro::Task<ApiModelResult> OrvanePlusApi::takeVerificaDoc(QString guid) {
    return record<ApiModelResult>(
        getCall(u"/verifichedoc/take"_s, {.queryParameters = {{u"guid"_s, guid}}, .receiveTimeout = 10s}));
}

QCoro::Task<ApiCommandResult> OrvanePlusApi::takeVerificaDocConfirm(QString guid, OVDateTime takeAt) {
    const ErpQuery query = {{u"guid"_s, guid}, {u"takeAt"_s, QVariant::fromValue(takeAt)}};
    return record<ApiCommandResult>(postCall(u"/verifichedoc/take"_s, {.queryParameters = query}));
}

QCoro::Task<ApiSendVerificaDocResult> OrvanePlusApi::confirmVerificaDoc(QVariantMap confirmation) {
    return record<ApiSendVerificaDocResult>(postCall(u"/verifichedoc/send"_s, {.body = confirmation}));
}

// Handles failures as record() does, but goes through _delete(), which needs the instance itself;
// `instance` stays in the frame until the answer is in.
QCoro::Task<ApiCommandResult> OrvanePlusApi::deleteVerificaDoc(QString guid) {
    std::exception_ptr failure;
    try {
        const auto instance = requireInstance();
        const ErpQuery query = {{u"guid"_s, guid}};
        auto deleting = instance->_delete(query);
        const ErpResponse response = co_await std::move(deleting);
        co_return ApiCommandResult::fromData(decodeAnswer(response));
    } catch (...) {
        failure = std::current_exception();
    }
    co_return ApiCommandResult::fromError(failure);
}

QCoro::Task<ApiModelListResult> OrvanePlusApi::listMonitorPOS() {
    return record<ApiModelListResult>(getCall(u"/orvanepos/list"_s, {}));
}

// The server takes this deletion as a plain GET without parameters.
QCoro::Task<ApiCommandResult> OrvanePlusApi::deleteExtra() {
    return record<ApiCommandResult>(getCall(u"/extra/delete"_s, {}));
}

// Uploads one local record and keeps the ledger in step: check the id, mark the record as pending,
// send it, then note the outcome. A bad id or a failed marking throws before anything is sent,
// while a failed transfer becomes an error result that is noted as well. `ledger` is held by
// reference and must outlive the task.
template <typename R>
QCoro::Task<R> OrvanePlusApi::upload(UploadLedger& ledger, QVariantMap map, Upload kind) {
    const qint64 id = uploadId(map);
    // A record without an id gives 0 and stops here, before the ledger is touched.
    if (id <= 0)
        throw UserMessage(kind.invalidIdText);
    // Awaited before the transfer starts, so the record is already marked as pending while the
    // request is under way.
    auto marking = ledger.setToPending(id);
    co_await std::move(marking);
    std::optional<R> accepted;
    std::exception_ptr failure;
    try {
        // On a worker: the JSON of a large record (a count of thousands of rows) takes tens of milliseconds.
        auto encoding = runOnWorker([map] { return jsonOf(map); });
        QByteArray json = co_await std::move(encoding);
        auto sending = answer(postCall(kind.path, {.body = std::move(json), .timeout = 15s}));
        const QVariantMap answered = co_await std::move(sending);
        // Kept in `accepted` instead of being returned, so that success and failure both pass
        // through confirmSending(), outside this try.
        accepted = R::fromData(answered);
    } catch (...) {
        failure = std::current_exception();
    }
    // The server has the record: a failure to note that passes on and leaves the record "being sent",
    // never "to send" again, so that this run does not upload it a second time.
    const R result = accepted ? *accepted : R(ApiCommandResult::fromError(failure));
    auto confirming = ledger.confirmSending(id, result);
    co_await std::move(confirming);
    co_return result;
}

// The one upload with a result type of its own; the others return the plain command result. An
// invalid id is thrown as a UserMessage with the text given here.
QCoro::Task<ApiSendDocResult> OrvanePlusApi::documentoSend(UploadLedger& ledger, QVariantMap documento) {
    return upload<ApiSendDocResult>(ledger, std::move(documento),
                                    {u"/documento/send"_s, u"Id documento non valido"_s});
}

QCoro::Task<ApiCommandResult> OrvanePlusApi::rilevazioneSend(UploadLedger& ledger, QVariantMap rilevazione) {
    return upload<ApiCommandResult>(ledger, std::move(rilevazione),
                                    {u"/rilevazione/send"_s, u"Id rilevazione non valido"_s});
}

QCoro::Task<ApiCommandResult> OrvanePlusApi::incassiPagamentiSend(UploadLedger& ledger,
                                                                  QVariantMap incassoPagamento) {
    return upload<ApiCommandResult>(ledger, std::move(incassoPagamento),
                                    {u"/incpag/send"_s, u"Id incasso/pagamento non valido"_s});
}

// Like the other uploads, it reports a failed transfer in the result but throws when the ledger
// fails.
QCoro::Task<ApiCommandResult> OrvanePlusApi::turniSend(UploadLedger& ledger, QVariantMap turno) {
    return upload<ApiCommandResult>(ledger, std::move(turno), {u"/turni/send"_s, u"Id turno non valido"_s});
}
