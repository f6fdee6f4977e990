#pragma once

#include <QCoro/QCoroTask>
#include <QtGlobal>

class DbExecutor;

// The stock movements of the documents made on the device (table MovArt, class "DOC"): one per row of a
// document whose warehouse reason exists, always matching the document's last saved state. They are
// written here and never read back as records.
class MovArt {
public:
    // The value decimals of `valoreNetto` and `valoreLordo`, which nothing reads back.
    static constexpr int valoreDecimals = 5;

    // Replaces the movements of the stored document with those of its stored rows, in the caller's
    // transaction. A return row moves the opposite quantity, while its row totals keep the row's sign.
    static QCoro::Task<> createFromDoc(qint64 idDoc, DbExecutor& tx);
    static QCoro::Task<> deleteFromDoc(qint64 idDoc, DbExecutor& tx);
};
