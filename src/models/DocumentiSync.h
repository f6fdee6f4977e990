#pragma once

#include "core/SqlFragment.h"
#include "models/UploadQuery.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class ArticoliApiCopy;
class DbExecutor;

// The upload payload of the confirmed documents waiting to be sent.
class DocumentiSync {
public:
    // The confirmed documents, only those of the parameters' party when they fix one, each with its rows
    // under "righe", built on its own: a document one of whose values does not read as its kind, or whose
    // number no integer holds, has the stand-in of UploadRefusal in its place. Reads the parameters.
    static UploadQuery uploadQuery();
    // The map of uploadQuery of every document to send (also of those being sent with `includePending`),
    // in table order, read on the open company database. DatabaseInvalidError when no database is open.
    static QCoro::Task<QList<QVariantMap>> sendableItems(bool includePending = false);
    // The ids of the documents sendableItems gives without pending ones, in the same order, read alone.
    static QList<qint64> sendableIds();
    // Why this device does not send a payload of the list (UploadRefusal), naming the document: a value
    // could not be read, or one of its totals, or of its rows' quantities, prices, discounts and VAT rates,
    // is not a finite number. None when it may go.
    static std::optional<QString> refusal(const QVariantMap& item);
    // The document of a payload of the list as the user knows it, with why its last upload failed while it
    // waits to be sent again.
    static QString waitingRecord(const QVariantMap& item);

private:
    // Confirmed, and of the parameters' party when they fix one.
    static SqlFragment condition();
    static QVariantMap itemOrStandIn(DbExecutor& db, const ArticoliApiCopy& articoli,
                                     const QVariantMap& header);
    // "Documento <tipo> n° <numero>/<serie> del <data>", the parts it has.
    static QString recordName(const QString& tipo, double numero, const QString& serie,
                              const QVariant& apiDate);
    static QString recordName(const QVariantMap& item);
    // The stored header as the server takes it: no party kind, totals, numbering class or state.
    static QVariantMap item(const QVariantMap& header, QVariantList righe);
};
