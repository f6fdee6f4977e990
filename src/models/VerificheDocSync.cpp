/*
 * Sends a counted verification to the server and records the answer only if the stored data is
 * still what was sent. send saves, settles the uncounted lines, builds the map with mapForConfirm
 * and posts it; confirmSent then builds the map again inside a transaction and compares the two.
 * cancel goes the other way: the server releases first, then the local copy is deleted.
 */
#include "models/VerificheDocSync.h"

#include "api/OrvanePlusApi.h"
#include "core/ViewContext.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/VerificheDoc.h"

namespace {
template <typename T> QVariantList apiMaps(const QList<T>& records) {
    QVariantList maps;
    for (const T& record : records)
        maps.append(record.toMap(true));
    return maps;
}
} // namespace

// Used both to build what is sent and to check it afterwards, so a change to any value in it shows
// up as a difference. The lists are compared in order, so the queries behind them must keep a
// stable order.
QCoro::Task<QVariantMap> VerificheDocSync::mapForConfirm(QString guid, DbExecutor* executor) {
    auto reading = VerificheDoc::findByGUID(guid, executor);
    const std::optional<VerificheDoc> verifica = co_await std::move(reading);
    if (!verifica)
        co_return QVariantMap();
    QVariantMap map = verifica->toMap(true);
    auto readingRows = verifica->fetchRows(executor);
    map.insert(QStringLiteral("detail"), apiMaps(co_await std::move(readingRows)));
    auto readingLotti = verifica->fetchLotti(executor);
    map.insert(QStringLiteral("lotti"), apiMaps(co_await std::move(readingLotti)));
    co_return map;
}

QCoro::Task<ApiSendVerificaDocResult> VerificheDocSync::confirmVerificaDoc(QVariantMap confirmation) {
    // An empty payload would reach the server as a verification without guid.
    if (confirmation.isEmpty())
        co_return ApiSendVerificaDocResult(ApiCommandResult(
            false, QStringLiteral("Verifica non presente sul dispositivo: impossibile inviarla")));
    auto sending = OrvanePlusApi::confirmVerificaDoc(confirmation);
    co_return co_await std::move(sending);
}

QCoro::Task<bool> VerificheDocSync::confirmSent(std::shared_ptr<VerificheDoc> verifica, QVariantMap sent,
                                                ApiSendVerificaDocResult result) {
    auto starting = OVMDatabase::dbEx()->transaction();
    const auto transaction = co_await std::move(starting);
    // Reads through the transaction, so that the comparison and the recording below work on the
    // same stored state.
    auto reading = mapForConfirm(verifica->guid, transaction.get());
    const QVariantMap stored = co_await std::move(reading);
    if (stored != sent)
        co_return false;
    auto confirming = verifica->confirmSending(result, transaction.get());
    co_await std::move(confirming);
    transaction->commit();
    co_return true;
}

QCoro::Task<bool> VerificheDocSync::send(ViewContext& context, std::shared_ptr<VerificheDoc> verifica) {
    // Must come first: the count and the map below are read from the database, not from this
    // object.
    co_await verifica->save();
    auto counting = VerificheDoc::countDetailByState(verifica->guid);
    if (co_await std::move(counting) != 0) {
        auto asking =
            context.confirmDialog(QStringLiteral("Non sono stati verificati tutti gli articoli. Confermi?"),
                                  QStringLiteral("Conferma"), QStringLiteral("Attenzione"));
        if (!co_await std::move(asking))
            co_return false;
        // Done before the map is built, so that the payload carries the forced states.
        co_await verifica->forceConfirm();
    }
    auto building = mapForConfirm(verifica->guid);
    const QVariantMap confirmation = co_await std::move(building);
    auto executing = OrvanePlusApi::execute(context, confirmVerificaDoc(confirmation));
    const ApiSendVerificaDocResult result = co_await std::move(executing);
    // On a refusal nothing is recorded, so the verification can be sent again.
    if (!result.result)
        co_return false;
    auto confirming = confirmSent(verifica, confirmation, result);
    // The server has accepted the data here, but the device holds something newer; false keeps the
    // verification open for another send.
    if (!co_await std::move(confirming)) {
        context.toastError(changedWhileSent);
        co_return false;
    }
    context.toast(QStringLiteral("Verifica inviata con successo"));
    co_return true;
}

QCoro::Task<bool> VerificheDocSync::cancel(ViewContext& context, VerificheDoc verifica) {
    auto executing = OrvanePlusApi::execute(context, OrvanePlusApi::deleteVerificaDoc(verifica.guid));
    const ApiCommandResult result = co_await std::move(executing);
    // The local copy stays when the server does not release the verification.
    if (!result.result)
        co_return false;
    co_await verifica.remove();
    co_return true;
}
