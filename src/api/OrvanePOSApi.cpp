/*
 * Sends label print jobs to the point-of-sale service through an ErpHttpClient of its own.
 * articoloPrintLabels() builds the body and _post() makes the single attempt on the lazily created
 * instance; a failure is reported and returned as an error record.
 */
#include "api/OrvanePOSApi.h"

#include "core/ErrorReport.h"
#include "core/PrefManager.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

// Replaces the client's default "apiVer" header with the one for this service.
OrvanePOSApi::OrvanePOSApi() : m_client({"client_ver", "1"}) {}

// Returns a reference so that instance() can fill the slot and resetForTests() can empty it.
std::shared_ptr<OrvanePOSApi>& OrvanePOSApi::instanceSlot() {
    static std::shared_ptr<OrvanePOSApi> instance;
    return instance;
}

std::shared_ptr<OrvanePOSApi> OrvanePOSApi::instance() {
    auto& slot = instanceSlot();
    if (!slot)
        slot = std::shared_ptr<OrvanePOSApi>(new OrvanePOSApi);
    return slot;
}

void OrvanePOSApi::resetForTests() {
    instanceSlot().reset();
}

QCoro::Task<ErpResponse> OrvanePOSApi::_post(QString address, QString path, QVariantMap body,
                                             std::chrono::milliseconds timeout) {
    // Held to the end: a request still running keeps its client.
    const auto client = instance();
    ErpRequest request;
    request.method = ErpRequest::Method::Post;
    request.path = std::move(path);
    request.body = QJsonDocument(QJsonObject::fromVariantMap(body)).toJson(QJsonDocument::Compact);
    request.connectTimeout = timeout;
    request.sendTimeout = timeout;
    request.receiveTimeout = timeout;
    // The task runs on the client's members, so `client` is declared first and is destroyed after
    // it.
    auto sending = client->m_client.send(std::move(address), std::move(request));
    co_return co_await std::move(sending);
}

QCoro::Task<ApiLabelsPrintResult> OrvanePOSApi::articoloPrintLabels(QList<LabelRow> rows) {
    std::exception_ptr failure;
    try {
        // The preferences and the body are read inside the try, so a failure there is reported
        // like a network one.
        auto sending = _post(PrefManager::printerLabelArticoliOrvanePOS(), u"/labels/print"_s,
                             LabelRow::printBody(rows), 10s);
        const ErpResponse response = co_await std::move(sending);
        co_return ApiLabelsPrintResult::fromData(OrvanePlusApi::decodeAnswer(response));
    } catch (...) {
        failure = std::current_exception();
    }
    // The report gets the technical description, while fromError() works from the exception
    // itself.
    ErrorReport::captureException(OrvanePlusApi::describe(failure), {{u"call"_s, u"articoloPrintLabels"_s}});
    co_return ApiLabelsPrintResult(ApiCommandResult::fromError(failure));
}
