#pragma once

#include "api/ApiCommandResult.h"
#include "api/ApiSendVerificaDocResult.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantMap>
#include <memory>

class VerificheDoc;
class ViewContext;

// Sending a goods verification to the ERP server, and releasing a taken one.
class VerificheDocSync {
public:
    // The verification's API map with "detail" (its lines, in list order) and "lotti" (the lots of all its
    // lines, by code); empty when the device has no verification with that guid.
    static QCoro::Task<QVariantMap> mapForConfirm(QString guid);
    // Posts the verification; one that is not on the device is refused without a request.
    static QCoro::Task<ApiSendVerificaDocResult> confirmVerificaDoc(QString guid);
    // Saves the verification; with lines not counted yet asks to confirm them as not found; posts it behind
    // the waiting dialog and records the answer. True once sent. The verification is shared: it outlives a
    // dialog and a request.
    static QCoro::Task<bool> send(ViewContext& context, std::shared_ptr<VerificheDoc> verifica);
    // Releases the verification on the server, then deletes it on the device (with its linked document
    // unless confirmed). True once deleted.
    static QCoro::Task<bool> cancel(ViewContext& context, VerificheDoc verifica);
};
