/*
 * Lists the verifications the server offers and takes them onto the device. take and takeAll ask
 * the user, then run importVerifica under a waiting dialog; it returns a copy already stored or
 * fetches one and passes it to store. store writes header, lines, lots and, if so configured, a
 * draft document in one transaction, asks the server to confirm the take, and commits only after
 * that. The page's outcome travels as a PageResult, which fromSelection turns back into a
 * verification.
 */
#include "models/VerificheDocTake.h"

#include "api/OrvanePlusApi.h"
#include "core/FieldKey.h"
#include "core/StringUtils.h"
#include "core/ViewContext.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"

#include <QDebug>

namespace {
const QString genericError = QStringLiteral("Si è verificato un errore");

QCoro::Task<> saveLines(const VerificheDoc& header, const QVariantList& maps, DbExecutor& db) {
    for (const QVariant& value : maps) {
        QVariantMap map = value.toMap();
        // Ties the line to the header being stored, whatever the received map says.
        map.insert(key("guidVer"), header.guid);
        VerificheDocDetail line(header.guid, QString(), QString(), true);
        line.updateFromJson(map, true);
        co_await line.save(&db);
    }
}

QCoro::Task<> saveLotti(const QVariantList& maps, DbExecutor& db) {
    for (const QVariant& value : maps) {
        VerificheDocLotti lot;
        // A lot starts as not new, so this must be set for its row to be inserted. The lots need
        // no link added here: they point to their lines through the guidDetail they arrive with,
        // which is why the lines are saved first.
        lot.setIsNew(true);
        lot.updateFromJson(value.toMap(), true);
        co_await lot.save(&db);
    }
}
} // namespace

// The filter and paging arguments have no effect: the server's whole list comes back in one go. A
// refusal is thrown as a message, while a success without data gives an empty list.
QCoro::Task<QList<VerificheDoc>> VerificheDocTake::findModels(QString, QVariantMap, int, int) {
    auto listing = OrvanePlusApi::listVerificheDoc();
    const ApiModelListResult result = co_await std::move(listing);
    if (!result.result)
        throw UserMessage(genericError);
    QList<VerificheDoc> offered;
    for (const QVariant& value : result.data.value_or(QVariantList()))
        offered.append(VerificheDoc::fromJson(value.toMap(), true));
    co_return offered;
}

std::unique_ptr<ListModelBloc<VerificheDoc>> VerificheDocTake::createProvider(QVariantMap additiveFilters) {
    return std::make_unique<ListModelBloc<VerificheDoc>>(&VerificheDocTake::findModels,
                                                         std::move(additiveFilters), true);
}

// Empty when the guid is blank or the server refuses; throws when the data arrived but could not
// be stored.
QCoro::Task<std::optional<VerificheDoc>> VerificheDocTake::importVerifica(QString guid) {
    if (StringUtils::isEmpty(guid))
        co_return std::nullopt;
    auto reading = VerificheDoc::findByGUID(guid);
    std::optional<VerificheDoc> stored = co_await std::move(reading);
    // Already on the device: returned as it is, without a request, so taking it again neither
    // duplicates it nor overwrites its counts.
    if (stored)
        co_return stored;
    auto taking = OrvanePlusApi::takeVerificaDoc(guid);
    const ApiModelResult answer = co_await std::move(taking);
    if (!answer.result)
        co_return std::nullopt;
    bool failed = false;
    try {
        auto storing = store(answer.data.value_or(QVariantMap()));
        stored = co_await std::move(storing);
    } catch (const std::exception& e) {
        // The cause goes to the log only; the user gets the one general message thrown below.
        qDebug().noquote() << "Verification take failed:" << e.what();
        failed = true;
    }
    if (failed)
        throw UserMessage(
            QStringLiteral("Si è verificato un problema durante la creazione della verifica locale"));
    co_return stored;
}

// Each failed check throws before the commit, so header, lines, lots and draft document are stored
// together or not at all.
QCoro::Task<VerificheDoc> VerificheDocTake::store(QVariantMap data) {
    const auto db = OVMDatabase::dbEx();
    auto starting = db->transaction();
    const auto transaction = co_await std::move(starting);
    if (data.isEmpty())
        throw UserMessage(QStringLiteral("Dati non validi"));
    VerificheDoc header = VerificheDoc::newFromJson(data.value(key("verifica")).toMap());
    // Set before the first save; the same time is later sent to the server with the confirmation.
    header.takeAt = OVDateTime::now();
    header.stato = VerificheDocStato::IN_VERIFICA;
    co_await header.save(transaction.get());
    co_await saveLines(header, data.value(key("detail")).toList(), *transaction);
    co_await saveLotti(data.value(key("lotti")).toList(), *transaction);
    if (Params::takeVerificheDocAsDraftedDoc()) {
        const QString serialeDoc = data.value(key("verifica")).toMap().value(key("serialeDoc")).toString();
        auto creating = createDocumentFromVerifica(*transaction, header, serialeDoc);
        const DocT doc = co_await std::move(creating);
        // Saved a second time because createDocumentFromVerifica has put the document's id in the
        // header, which was first written without it.
        co_await header.save(transaction.get());
        co_await VerificheDoc::updateFromDoc(&doc, *transaction);
    }
    // The take is confirmed while the transaction is open: a refusal leaves nothing stored.
    auto confirming = OrvanePlusApi::takeVerificaDocConfirm(header.guid, *header.takeAt);
    const ApiCommandResult confirmed = co_await std::move(confirming);
    if (!confirmed.result)
        throw UserMessage(QStringLiteral("Impossibile confermare la verifica"));
    // Read back inside the transaction, so the caller gets the verification as stored after all
    // the steps above, not the header held in memory.
    auto rereading = VerificheDoc::findByGUID(header.guid, transaction.get());
    const std::optional<VerificheDoc> taken = co_await std::move(rereading);
    if (!taken)
        throw UserMessage(QStringLiteral("Dati non validi"));
    transaction->commit();
    co_return *taken;
}

// Fetches the document the verification refers to and saves it as a new local one through the
// caller's transaction. It sets `idDoc` on the header but does not save the header: the caller
// must.
QCoro::Task<DocT> VerificheDocTake::createDocumentFromVerifica(DbExecutor& tx, VerificheDoc& header,
                                                               QString serialeDoc) {
    const QString unavailable =
        QStringLiteral("Impossibile recuperare i dati del documento, seriale non valido o non specificato");
    if (StringUtils::isEmpty(serialeDoc))
        throw UserMessage(unavailable);
    // Stays empty both when the server refuses and when the request throws, so both cases end in
    // the same message.
    std::optional<ApiDocResult::Doc> fetched;
    try {
        auto fetching = OrvanePlusApi::documentoFetch(serialeDoc);
        const ApiDocResult answer = co_await std::move(fetching);
        if (answer.result)
            fetched = answer.doc;
    } catch (const std::exception& e) {
        qDebug().noquote() << "Document fetch failed:" << e.what();
    }
    if (!fetched)
        throw UserMessage(unavailable);
    DocT doc = DocT::fromFetched(*fetched);
    // The document comes filled from the server's data but has no row on the device yet, so it has
    // to be saved as new.
    doc.forceAsNew();
    if (Params::isCustomMerivost()) {
        auto changing = doc.changeTipoDoc(QStringLiteral("DT"), &tx);
        co_await std::move(changing);
    } else if (Params::isCustomQuelvaro()) {
        auto changing = doc.changeTipoDoc(QStringLiteral("SC"), &tx);
        co_await std::move(changing);
    }
    // The number is given when the document is confirmed.
    doc.numeroDoc = 0;
    co_await doc.save(&tx);
    // Read after the save, when the document has its row.
    header.idDoc = doc.id;
    co_return doc;
}

// Nothing is returned when the user declines or the entry has no guid; a take that was tried but
// failed gives a default PageResult instead.
QCoro::Task<std::optional<VerificheDocTake::PageResult>> VerificheDocTake::take(ViewContext& context,
                                                                                VerificheDoc listed) {
    auto asking = context.confirmDialog(QStringLiteral("Sei sicuro di voler prelevare la verifica?"),
                                        QStringLiteral("Preleva"), QStringLiteral("Conferma"));
    if (!co_await std::move(asking))
        co_return std::nullopt;
    if (StringUtils::isEmpty(listed.guid)) {
        context.toast(QStringLiteral("Verifica non prelevabile o errata"));
        co_return std::nullopt;
    }
    auto importing = waitingDialog(context, importVerifica(listed.guid), genericError);
    const std::optional<std::optional<VerificheDoc>> taken = co_await std::move(importing);
    // The outer optional is empty when the import failed under the dialog, the inner one when the
    // server refused; both are handled as not taken.
    const std::optional<VerificheDoc> verifica = taken.value_or(std::nullopt);
    if (!verifica)
        co_return PageResult();
    context.toast(QStringLiteral("Verifica prelevata con successo"));
    co_return PageResult(*verifica);
}

// Takes one at a time, in list order. The count goes through the pointer as each one succeeds, so
// it is still right when an exception ends the loop. A verification already on the device counts
// as well, since importVerifica returns it.
QCoro::Task<bool> VerificheDocTake::takeEach(QList<VerificheDoc> listed, int* count) {
    for (const VerificheDoc& verifica : listed) {
        auto importing = importVerifica(verifica.guid);
        // One the server refused was not taken: only the takes that succeeded count.
        const std::optional<VerificheDoc> taken = co_await std::move(importing);
        if (taken)
            ++*count;
    }
    co_return true;
}

QCoro::Task<std::optional<int>> VerificheDocTake::takeAll(ViewContext& context, QList<VerificheDoc> listed) {
    auto asking = context.confirmDialog(QStringLiteral("Sei sicuro di voler prelevare tutte le verifiche?"),
                                        QStringLiteral("Preleva tutte"), QStringLiteral("Conferma"));
    if (!co_await std::move(asking))
        co_return std::nullopt;
    // What was taken before a failure stays taken and is counted.
    int count = 0;
    // takeEach writes to `count` in this coroutine, so it must be awaited to the end before the
    // count is read. Its result is not looked at: the count alone decides, so with 3 taken before
    // a failure the outcome is 3.
    auto importing = waitingDialog(context, takeEach(std::move(listed), &count), genericError);
    co_await std::move(importing);
    if (count < 1) {
        context.toast(QStringLiteral("Nessuna verifica prelevabile"));
        co_return std::nullopt;
    }
    context.toast(QStringLiteral("Prelievo completato con successo: ") + StringUtils::singular(count));
    co_return count;
}

// A single take gives its verification, a count from takeAll gives a placeholder with the
// multiGuid marker, and a result holding neither gives nothing.
std::optional<VerificheDoc> VerificheDocTake::fromSelection(const PageResult& result) {
    if (const auto* verifica = std::get_if<VerificheDoc>(&result))
        return *verifica;
    if (std::holds_alternative<int>(result))
        return VerificheDoc(VerificheDoc::multiGuid);
    return std::nullopt;
}
