#pragma once

#include "core/SqlFragment.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// The upload payload of the confirmed documents waiting to be sent.
class DocumentiSync {
public:
    // One map per confirmed document to send (also per document being sent with `includePending`), in
    // table order, with its rows under "righe"; only the documents of the parameters' party when they
    // fix one. Every map is built before the list is given, each on its own: a document one of whose
    // values does not read as its kind, or whose number no integer holds, has the stand-in of
    // UploadRefusal in its place. DatabaseInvalidError when no database is open.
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
    static QList<QVariantMap> headers(bool includePending);
    // "Documento <tipo> n° <numero>/<serie> del <data>", the parts it has.
    static QString recordName(const QString& tipo, double numero, const QString& serie,
                              const QVariant& apiDate);
    static QString recordName(const QVariantMap& item);
    // The stored header as the server takes it: no party kind, totals, numbering class or state.
    static QVariantMap item(const QVariantMap& header, QVariantList righe);
};
