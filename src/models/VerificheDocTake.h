#pragma once

#include "data/ListModelBloc.h"
#include "models/DocT.h"
#include "models/VerificheDoc.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <variant>

class ViewContext;

// Taking goods verifications from the ERP server: each is stored with its lines and lots in one
// transaction that ends with the confirmation of the take, so that a refused confirmation stores nothing.
class VerificheDocTake {
public:
    // What the take page closes with: nothing, the verification taken, or how many were taken at once.
    using PageResult = std::variant<std::monostate, VerificheDoc, int>;

    // The verifications the server offers, read whole; an unsuccessful answer fails.
    static QCoro::Task<QList<VerificheDoc>> findModels(QString searchText, QVariantMap filters, int limit,
                                                       int offset);
    static std::unique_ptr<ListModelBloc<VerificheDoc>> createProvider(QVariantMap additiveFilters = {});

    // The stored verification with that guid, else the one taken from the server now; none for an empty
    // guid or when the server refuses it. A failure to store it or to confirm the take undoes everything.
    static QCoro::Task<std::optional<VerificheDoc>> importVerifica(QString guid);
    // A tap on a listed verification: asks, takes it behind the waiting dialog, tells the outcome. What the
    // page closes with (nothing when the server refused the take or it failed); none when the page stays
    // (the user declined, the verification has no guid).
    static QCoro::Task<std::optional<PageResult>> take(ViewContext& context, VerificheDoc listed);
    // Takes every listed verification in order, stopping at the first failure; the count of those taken,
    // none when the user declined or nothing was taken.
    static QCoro::Task<std::optional<int>> takeAll(ViewContext& context, QList<VerificheDoc> listed);
    // The verification the list goes on with: the one taken, the "MULTI" marker after a take of several,
    // else none.
    static std::optional<VerificheDoc> fromSelection(const PageResult& result);

private:
    static QCoro::Task<VerificheDoc> store(QVariantMap data);
    // The server's document of the verification stored as a new local draft, linked to the header.
    static QCoro::Task<DocT> createDocumentFromVerifica(DbExecutor& tx, VerificheDoc& header,
                                                        QString serialeDoc);
    static QCoro::Task<bool> takeEach(QList<VerificheDoc> listed, int* count);
};
