#pragma once

#include "api/ApiCommandResult.h"
#include "api/ApiSendVerificaDocResult.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <memory>

class DbExecutor;
class VerificheDoc;
class ViewContext;

// Sending a goods verification to the ERP server, and releasing a taken one.
class VerificheDocSync {
public:
    // The verification's API map with "detail" (its lines, in list order) and "lotti" (the lots of all its
    // lines, by code); empty when the device has no verification with that guid.
    static QCoro::Task<QVariantMap> mapForConfirm(QString guid, DbExecutor* executor = nullptr);
    // Posts the verification's map; the empty map of one that is not on the device is refused without a
    // request.
    static QCoro::Task<ApiSendVerificaDocResult> confirmVerificaDoc(QVariantMap confirmation);
    // Saves the verification; with lines not counted yet asks to confirm them as not found; posts it behind
    // the waiting dialog and records the answer. True once sent. A verification changed while it was being
    // sent stays to send, with a message. The verification is shared: it outlives a dialog and a request.
    static QCoro::Task<bool> send(ViewContext& context, std::shared_ptr<VerificheDoc> verifica);
    // Releases the verification on the server, then deletes it on the device (with its linked document
    // unless confirmed). True once deleted.
    static QCoro::Task<bool> cancel(ViewContext& context, VerificheDoc verifica);

    static inline const QString changedWhileSent =
        QStringLiteral("La verifica è stata modificata durante l'invio: inviarla di nuovo");

private:
    // Records a successful answer, in one transaction, only when the verification stored is still the one
    // sent; false when it changed meanwhile.
    static QCoro::Task<bool> confirmSent(std::shared_ptr<VerificheDoc> verifica, QVariantMap sent,
                                         ApiSendVerificaDocResult result);
};
