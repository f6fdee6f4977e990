/*
 * Writes verification headers, lines and lots straight into the test company's tables and reads
 * them back through the models. The store helpers start from a complete default row and lay the
 * caller's columns over it, so a test names just the values it depends on. Reading goes the other
 * way, through the models' own asynchronous queries, which are waited for here. Rows are tied by
 * guid: a line carries its header's in guidVer, a lot its line's in guidDetail.
 */
#include "VerificheDocFixture.h"

#include "support/WaitForTask.h"

namespace {
QVariantMap mergedColumns(QVariantMap base, const QVariantMap& columns) {
    // QVariantMap::insert replaces the value of a key already there, so {"stato", "N"} laid over
    // the default "O" gives "N", and a key the defaults lack is added.
    for (auto it = columns.begin(); it != columns.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}
} // namespace

void VerificheDocFixture::storeVerifica(const QString& guid, const QVariantMap& columns) {
    company.insert("VerificheDoc", mergedColumns({{"guid", guid},
                                                  {"stato", "O"},
                                                  {"tipoDoc", "DT"},
                                                  {"tipoDocDescr", "Documento di trasporto"},
                                                  {"dataDoc", "2024-03-15 00:00:00"},
                                                  {"serieDoc", ""},
                                                  {"numeroDoc", 12},
                                                  {"ragSociale", "Rossi Srl"}},
                                                 columns));
}

void VerificheDocFixture::storeLine(const QString& guidVer, const QString& guid, const QVariantMap& columns) {
    company.insert(
        "VerificheDocDetail",
        mergedColumns(
            {{"guid", guid}, {"guidVer", guidVer}, {"quantita", 1}, {"qtaRilevata", 0}, {"stato", "A"}},
            columns));
}

void VerificheDocFixture::storeLotto(const QString& guidDetail, const QString& guid, const QString& codice,
                                     double quantita, double qtaRilevata) {
    company.insert("VerificheDocLotti", {{"guid", guid},
                                         {"guidDetail", guidDetail},
                                         {"lottoSeriale", codice},
                                         {"quantita", quantita},
                                         {"qtaRilevata", qtaRilevata}});
}

VerificheDoc VerificheDocFixture::verifica(const QString& guid) {
    const auto found = waitForTask(VerificheDoc::findByGUID(guid));
    // A missing header is reported without stopping, because ASSERT macros can't be used in a
    // function that returns a value. The caller then goes on with an unsaved stand-alone object
    // bearing the same guid.
    EXPECT_TRUE(found.has_value()) << guid.toStdString();
    return found.value_or(VerificheDoc(guid));
}

VerificheDocDetail VerificheDocFixture::line(const QString& guidVer, const QString& guid) {
    // The empty search text keeps the whole verification in the result, and the wanted line is
    // then picked by guid.
    for (const VerificheDocDetail& line : waitForTask(VerificheDocDetail::findModels(guidVer, QString())))
        if (line.guid == guid)
            return line;
    ADD_FAILURE() << "no line " << guid.toStdString();
    return VerificheDocDetail(guidVer);
}

QStringList VerificheDocFixture::lineGuids(const QList<VerificheDocDetail>& lines) {
    QStringList guids;
    for (const VerificheDocDetail& line : lines)
        guids << line.guid;
    return guids;
}
