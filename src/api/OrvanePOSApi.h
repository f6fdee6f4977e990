#pragma once

#include "api/ApiCommandResult.h"
#include "api/ApiLabelsPrintResult.h"
#include "api/ErpHttpClient.h"
#include "api/LabelRow.h"
#include "api/OrvanePlusApi.h"
#include "core/ViewContext.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <optional>

// The client of the point-of-sale label service, a JSON web service on a host of the shop's network
// that prints article labels. One instance, made at the first request and kept for the run, so its
// headers carry the device data of that moment. The service has one address: a failure is never
// repeated and never moves the ERP client between its local and remote address.
class OrvanePOSApi {
public:
    // Prints the rows on the service of the preferences. Never fails: any failure is reported and
    // gives the error record, whose text is the ERP client's text of that failure.
    static QCoro::Task<ApiLabelsPrintResult> articoloPrintLabels(QList<LabelRow> rows);

    // Runs the call behind the waiting dialog; an unsuccessful result or a failure shows the plain
    // toast "Si è verificato un errore", never the service's own text. A failure gives a record with
    // `result` false and the failure's description.
    template <typename R> static QCoro::Task<R> execute(ViewContext& context, QCoro::Task<R> action);

    // Drops the instance: the next request makes a new one with the device data of that moment.
    static void resetForTests();

private:
    OrvanePOSApi();

    static std::shared_ptr<OrvanePOSApi>& instanceSlot();
    static std::shared_ptr<OrvanePOSApi> instance();
    // One attempt; the same limit for connecting, sending and receiving.
    static QCoro::Task<ErpResponse> _post(QString address, QString path, QVariantMap body,
                                          std::chrono::milliseconds timeout);

    ErpHttpClient m_client;
};

template <typename R> QCoro::Task<R> OrvanePOSApi::execute(ViewContext& context, QCoro::Task<R> action) {
    context.beginWaiting(QStringLiteral("Attendere..."));
    std::optional<R> outcome;
    std::exception_ptr failure;
    try {
        outcome = co_await std::move(action);
    } catch (...) {
        failure = std::current_exception();
    }
    context.endWaiting();
    if (!outcome || !outcome->result)
        context.toast(QStringLiteral("Si è verificato un errore"));
    if (!outcome)
        co_return R(ApiCommandResult(false, OrvanePlusApi::describe(failure)));
    co_return std::move(*outcome);
}
