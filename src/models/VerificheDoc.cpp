/*
 * Keeps the verification of a document's goods, in which scanned articles are counted on detail
 * lines until the result is sent. The header travels between table, API and copies as a map,
 * through toMap and updateFromJson. A scan enters at postBarcode, which has lineForScan find or
 * make the line, raises its count and saves it. When the lines are done, forceConfirm settles
 * those never counted, and confirmSending sets the final state from the states of the lines. The
 * guid ties the header to its lines, and idDoc to the document linked with it.
 */
#include "models/VerificheDoc.h"

#include "core/FieldKey.h"
#include "core/JsonExtension.h"
#include "core/LetterCodes.h"
#include "core/Nullable.h"
#include "core/OVDateUtils.h"
#include "core/StringUtils.h"
#include "core/VariantKind.h"
#include "core/ViewContext.h"
#include "data/DbExecutor.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/PostWithHeader.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "models/AspEsteriori.h"
#include "models/DocT.h"
#include "models/Lotti.h"
#include "models/ModelRows.h"
#include "models/SingleWrite.h"
#include "models/UploadState.h"
#include "models/VerificheDocScan.h"
#include "models/Vettori.h"

#include <array>

namespace {
const QString verificheDocTable = QStringLiteral("VerificheDoc");
// The outer join keeps a verification whose carrier code is empty or unknown. Conditions appended
// to this text refer to the header through the alias A.
const QString selectHeaders = QStringLiteral("SELECT A.*, V.descrizione AS vettoreDescr FROM VerificheDoc A "
                                             "LEFT OUTER JOIN Vettori V ON A.vettore = V.codice");

// The letter is what the stato column and the maps hold. Since findModels sorts by it, the letters
// also set the order of the list: O before P before R.
constexpr std::array<LetterCode<VerificheDocStato>, 4> letters = {{
    {VerificheDocStato::NON_VERIFICATO, "N", "NON_VERIFICATO"},
    {VerificheDocStato::IN_VERIFICA, "O", "IN_VERIFICA"},
    {VerificheDocStato::CON_DIFFERENZE, "P", "CON_DIFFERENZE"},
    {VerificheDocStato::VERIFICATO, "R", "VERIFICATO"},
}};

// An integer; a numeric text is parsed; anything else is 0.
qint64 integerOf(const QVariant& value) {
    // Read as a real number and then cut to an integer, so "12.7" gives 12, and a text that is no
    // number gives 0.
    if (VariantKind::of(value) == VariantKind::Text)
        return qint64(value.toString().trimmed().toDouble());
    return VariantKind::isNumber(value) ? qint64(value.toDouble()) : 0;
}

// A text, a number as its text, else none.
QString textOrNumber(const QVariant& value) {
    if (VariantKind::of(value) == VariantKind::Text)
        return value.toString();
    // Integers are kept apart from reals because the 15 digits used below would cut a longer
    // identifier.
    if (VariantKind::of(value) == VariantKind::Integer)
        return QString::number(value.toLongLong());
    // Up to 15 significant digits and no trailing zeros: 1234567.0 becomes "1234567".
    return VariantKind::isNumber(value) ? QString::number(value.toDouble(), 'g', 15) : QString();
}
} // namespace

// In the initializer, guid in the parentheses is the parameter, not the member. An empty one gets
// a fresh identifier, so a verification has a key before it is first saved.
VerificheDoc::VerificheDoc(QString guid) : guid(StringUtils::isEmpty(guid) ? StringUtils::newGUID() : guid) {}

VerificheDoc VerificheDoc::fromJson(const QVariantMap& map, bool forApi, bool forClone) {
    VerificheDoc verifica;
    verifica.updateFromJson(map, forApi, forClone);
    return verifica;
}

VerificheDoc VerificheDoc::newFromJson(const QVariantMap& map) {
    VerificheDoc verifica;
    // Stays set until afterSave clears it; fromJson does not set it.
    verifica.m_isNew = true;
    verifica.updateFromJson(map, true);
    return verifica;
}

QVariantMap VerificheDoc::toMap(bool forApi, bool forClone) const {
    QVariantMap map = {{key("guid"), guid},
                       {key("stato"), statoValue(stato)},
                       {key("tipoDoc"), tipoDoc},
                       {key("tipoDocDescr"), tipoDocDescr},
                       {key("dataDoc"), OVDateUtils::encode(dataDoc, forApi, forClone)},
                       {key("serieDoc"), serieDoc},
                       {key("numeroDoc"), numeroDoc},
                       {key("ragSociale"), ragSociale},
                       {key("takeAt"), OVDateUtils::encode(takeAt, forApi, forClone)},
                       {key("createdAt"), OVDateUtils::encode(createdAt, forApi, forClone)},
                       {key("sentAt"), OVDateUtils::encode(sentAt, forApi, forClone)},
                       {key("pesoLordo"), pesoLordo},
                       {key("volume"), volume},
                       {key("colli"), colli},
                       {key("noteInterne"), noteInterne},
                       {key("aspEsteriore"), aspEsteriore},
                       {key("aspEsterioreDescr"), aspEsterioreDescr},
                       {key("vettore"), vettore},
                       {key("shippingId"), nullable(shippingId)},
                       {key("idDoc"), nullable(idDoc)}};
    // The carrier's description comes from the join in selectHeaders and not from this table, so
    // it is left out of the map that dbInsert and dbUpdate write. A copy needs it, as it is not
    // read again.
    if (forClone)
        map.insert(key("vettoreDescr"), vettoreDescr);
    return map;
}

void VerificheDoc::updateFromJson(const QVariantMap& map, bool forApi, bool forClone) {
    const JsonExtension json(map);
    // Only guid survives a map without its key. The other fields are assigned in any case, so a
    // partial map resets what it leaves out; callers have to pass a full one.
    if (map.contains(key("guid")))
        guid = json.toStr(key("guid"));
    stato = statoIndex(json.toNStr(key("stato")));
    tipoDoc = json.toStr(key("tipoDoc"));
    tipoDocDescr = json.toStr(key("tipoDocDescr"));
    serieDoc = json.toStr(key("serieDoc"));
    ragSociale = json.toStr(key("ragSociale"));
    noteInterne = json.toStr(key("noteInterne"));
    aspEsteriore = json.toStr(key("aspEsteriore"));
    aspEsterioreDescr = json.toStr(key("aspEsterioreDescr"));
    vettore = json.toStr(key("vettore"));
    vettoreDescr = json.toStr(key("vettoreDescr"));
    dataDoc = OVDateUtils::decode(map.value(key("dataDoc")), forApi, forClone);
    takeAt = OVDateUtils::decode(map.value(key("takeAt")), forApi, forClone);
    createdAt = OVDateUtils::decode(map.value(key("createdAt")), forApi, forClone);
    sentAt = OVDateUtils::decode(map.value(key("sentAt")), forApi, forClone);
    numeroDoc = json.toDouble(key("numeroDoc"));
    pesoLordo = json.toDouble(key("pesoLordo"));
    volume = json.toDouble(key("volume"));
    // Goes through integerOf because the count may come as a text or as a real number.
    colli = integerOf(map.value(key("colli")));
    shippingId = textOrNumber(map.value(key("shippingId")));
    idDoc = json.toNInt(key("idDoc"));
}

void VerificheDoc::copyFrom(const VerificheDoc& other) {
    // Both steps use the clone form: it carries vettoreDescr, and the dates must be decoded the
    // same way they were encoded. m_isNew is not in the map, so the target keeps its own.
    updateFromJson(other.toMap(false, true), false, true);
}

QString VerificheDoc::statoValue(VerificheDocStato stato) {
    return letterOf(letters, stato);
}

VerificheDocStato VerificheDoc::statoIndex(const QString& letter) {
    // A missing or unknown letter reads as NON_VERIFICATO.
    return valueOfLetter(letters, letter, VerificheDocStato::NON_VERIFICATO);
}

QString VerificheDoc::statoText(VerificheDocStato stato) {
    return QStringLiteral("VerificheDocStato.") + nameOf(letters, stato);
}

QCoro::Task<bool> VerificheDoc::beforeDelete(DbExecutor& db) {
    // When the base class declines, the linked document is left alone too.
    if (!co_await BaseModel::beforeDelete(db))
        co_return false;
    // A confirmed document stays: it no longer belongs to the verification.
    if (idDoc)
        co_await DocT::deleteById(*idDoc, db);
    co_return true;
}

// Only a stored verification held as IN_VERIFICA is checked. confirmSending changes the state
// before it saves, so its own write is not held back here.
QCoro::Task<> VerificheDoc::validate(DbExecutor& db) {
    // A copy still being counted never overwrites a verification stored as sent.
    if (!isNew() && stato == VerificheDocStato::IN_VERIFICA)
        UploadState::requireDraft(
            db, verificheDocTable, SqlFragment(QStringLiteral("guid = ?"), {guid}),
            QStringLiteral("stato = '%1'").arg(statoValue(VerificheDocStato::IN_VERIFICA)), alreadySent);
    co_return;
}

QCoro::Task<std::optional<qint64>> VerificheDoc::dbInsert(DbExecutor& db) {
    co_return db.insertRow(verificheDocTable, toMap());
}

QCoro::Task<std::optional<qint64>> VerificheDoc::dbUpdate(DbExecutor& db) {
    // The row is picked by guid, so a changed guid on a stored verification would match no row.
    co_return db.updateRows(verificheDocTable, toMap(), QStringLiteral("guid = ?"), {guid});
}

QCoro::Task<> VerificheDoc::afterSave(DbExecutor&) {
    m_isNew = false;
    co_return;
}

QCoro::Task<qint64> VerificheDoc::dbDelete(DbExecutor& db) {
    co_return db.execute(QStringLiteral("DELETE FROM VerificheDoc WHERE guid = ?"), {guid});
}

QCoro::Task<std::optional<VerificheDoc>> VerificheDoc::findFirst(SqlFragment where, DbExecutor* executor) {
    // open has to live as long as db, which refers to the object it holds when the caller gives no
    // executor.
    const auto open = executor ? nullptr : OVMDatabase::dbEx();
    DbExecutor& db = executor ? *executor : *open;
    // The pieces are joined as they stand, so where must begin with a blank and its own WHERE, as
    // in findByGUID.
    const SqlFragment sql = SqlFragment(selectHeaders) + where + SqlFragment(" LIMIT 1");
    co_return ModelRows::first<VerificheDoc>(db.selectFirst(sql.text(), sql.values()));
}

QCoro::Task<std::optional<VerificheDoc>> VerificheDoc::findByGUID(QString guid, DbExecutor* executor) {
    return findFirst(SqlFragment(QStringLiteral(" WHERE A.guid = ?"), {guid}), executor);
}

QCoro::Task<std::optional<VerificheDoc>> VerificheDoc::findByIdDoc(std::optional<qint64> idDoc,
                                                                   DbExecutor* executor) {
    // An id of 0 counts as no document, like a missing one, so no query is made for it.
    if (idDoc.value_or(0) == 0)
        co_return std::nullopt;
    auto reading = findFirst(SqlFragment(QStringLiteral(" WHERE A.idDoc = ?"), {*idDoc}), executor);
    co_return co_await std::move(reading);
}

SqlFragment VerificheDoc::statiCondition(const QVariantMap& filters) {
    SqlFragment chosen;
    // With stato_O and stato_R set the result is "(A.stato = ? OR A.stato = ?)" with the values O
    // and R. N is not among the letters, so no filter brings up verifications in that state.
    for (const char* letter : {"O", "P", "R"})
        if (filters.value(QStringLiteral("stato_") + QLatin1String(letter)).toBool())
            chosen = StringUtils::conOR(
                chosen, SqlFragment(QStringLiteral("A.stato = ?"), {QString::fromLatin1(letter)}));
    // With no state chosen, 1=0 makes the list empty instead of showing everything. The
    // parentheses keep the OR together when findModels joins the search to it with AND.
    return chosen.isBlank() ? SqlFragment("1=0") : SqlFragment("(") + chosen + SqlFragment(")");
}

QCoro::Task<QList<VerificheDoc>> VerificheDoc::findModels(QString searchText, QVariantMap filters, int limit,
                                                          int offset) {
    SqlFragment search;
    // An empty search leaves the fragment blank, so only the states restrict the list. Otherwise
    // the trimmed text may stand anywhere in ragSociale.
    if (StringUtils::isNotEmpty(searchText))
        search = SqlFragment(QStringLiteral("ragSociale LIKE ?"),
                             {QStringLiteral("%") + StringUtils::trim(searchText) + QStringLiteral("%")});
    const SqlFragment sql =
        SqlFragment(selectHeaders + QStringLiteral(" WHERE ")) +
        StringUtils::conAND(search, statiCondition(filters)) +
        SqlFragment(QStringLiteral(" ORDER BY A.stato, A.sentAt DESC") + buildLimitOffset(limit, offset));
    co_return ModelRows::select<VerificheDoc>(sql);
}

QCoro::Task<QList<VerificheDoc>> VerificheDoc::providerQuery(QString searchText, QVariantMap filters,
                                                             int limit, int offset) {
    return findModels(std::move(searchText), std::move(filters), limit, offset);
}

std::unique_ptr<ListModelBloc<VerificheDoc>> VerificheDoc::createProvider() {
    // The list opens on the verifications still being counted. Some state has to be set from the
    // start, since statiCondition without one selects no rows.
    return std::make_unique<ListModelBloc<VerificheDoc>>(&VerificheDoc::providerQuery,
                                                         QVariantMap{{QStringLiteral("stato_O"), true}});
}

QCoro::Task<QList<VerificheDocDetail>> VerificheDoc::fetchRows(DbExecutor* executor) const {
    return VerificheDocDetail::findModels(guid, QString(), -1, -1, executor);
}

QCoro::Task<QList<VerificheDocLotti>> VerificheDoc::fetchLotti(DbExecutor* executor) const {
    return VerificheDocLotti::findModelsByVerifica(guid, executor);
}

// Handles one scan from lookup to save and gives the saved line. A failure on the way is shown to
// the user together with the barcode, and the result is then none, as it is when neither a barcode
// nor an article is given.
QCoro::Task<std::optional<VerificheDocDetail>> VerificheDoc::postBarcode(ViewContext& context,
                                                                         QString barcode,
                                                                         std::optional<Articoli> articolo,
                                                                         bool increment) {
    if (StringUtils::isEmpty(barcode) && !articolo)
        co_return std::nullopt;
    std::optional<QString> failure;
    std::optional<VerificheDocDetail> handled;
    try {
        auto finding = lineForScan(barcode, articolo);
        VerificheDocDetail line = co_await std::move(finding);
        // Read before the save, because both the EXTRA state and createdByScan depend on whether
        // the line existed before this scan.
        const bool made = line.isNew();
        if (increment) {
            auto checking = serialeAlreadyCounted(line);
            // A serial number already counted adds 0: a line at 3 stays at 3, while a first scan
            // takes it to 4. The line is saved in either case.
            const double added = co_await std::move(checking) ? 0 : 1;
            auto counting = line.changeQtaRilevata(line.qtaRilevata + added);
            co_await std::move(counting);
        }
        if (made)
            line.stato = VerificheDocDetailStato::EXTRA;
        co_await line.save();
        line.createdByScan = made;
        handled = std::move(line);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("Errore generico");
    }
    // Shown here and not in the handlers, because C++ does not allow co_await inside a catch
    // block; they only keep the text.
    if (failure) {
        auto showing = context.errorDialog(*failure + QLatin1Char('\n') + barcode);
        co_await std::move(showing);
        co_return std::nullopt;
    }
    co_return handled;
}

// Resolves the scan, looks for the line of its article or, when no article is known, of its
// barcode, and prepares a new one if there is none. Nothing is saved here: postBarcode does that
// after counting.
QCoro::Task<VerificheDocDetail> VerificheDoc::lineForScan(QString barcode,
                                                          const std::optional<Articoli>& articolo) {
    auto resolving = VerificheDocScan::resolve(barcode, articolo);
    const VerificheDocScan scan = co_await std::move(resolving);
    std::optional<VerificheDocDetail> found;
    if (scan.articolo) {
        auto reading = VerificheDocDetail::findByArticolo(guid, scan.articolo->codice);
        found = co_await std::move(reading);
    } else if (StringUtils::isNotEmpty(scan.barcode)) {
        auto reading = VerificheDocDetail::findByBarcode(guid, scan.barcode);
        found = co_await std::move(reading);
    }
    // Depending on the settings, goods that are not in the verification are turned away here,
    // before a line is made; otherwise they go on as a new line.
    if (!found && checkArticoloInVerifica())
        throw UserMessage(QStringLiteral("Prodotto non presente nella verifica"));
    VerificheDocDetail line =
        found
            ? *found
            : VerificheDocDetail(guid, scan.articolo ? scan.articolo->codice : QString(), scan.barcode, true);
    // Replaced on a found line as well, so that the line carries the barcode of the latest scan.
    line.barcode = scan.barcode;
    // Without an article there is nothing to describe the line with, so it goes back with its
    // barcode alone.
    if (!scan.articolo)
        co_return line;
    line.articoloCodStrutturato = scan.articolo->codStrutturato;
    line.articoloBarcode = scan.articolo->barcodeDef;
    line.articoloDescr = scan.articolo->descrizione;
    // An article without a lot type is treated as type "N".
    line.articoloLottoTipo = StringUtils::ifEmpty(scan.articolo->lottoTipo, QStringLiteral("N"));
    if (line.canUseLotti()) {
        line.lottoScanned = scan.lottoScan;
        if (scan.lottoScan) {
            line.lottoScannedCodice = scan.barcode;
            auto reading = Lotti::findByCodice(scan.barcode, scan.articolo->codice);
            const std::optional<Lotti> lotto = co_await std::move(reading);
            // A lot that is not stored leaves the expiry empty; the scanned code is kept all the
            // same.
            line.lottoScannedScadenza = lotto ? lotto->scadenza : std::nullopt;
        }
    }
    co_return line;
}

QCoro::Task<bool> VerificheDoc::serialeAlreadyCounted(const VerificheDocDetail& line) {
    // Only a scanned serial number on a stored line can be a repeat. A new line has no earlier
    // counts, and other lots may be scanned many times, each scan adding to the quantity.
    if (line.isNew() || !line.lottoScanned || !line.tipoLottoIsSeriale())
        co_return false;
    auto checking = VerificheDocLotti::isCounted(line.guid, line.lottoScannedCodice);
    co_return co_await std::move(checking);
}

bool VerificheDoc::checkArticoloInVerifica() {
    const auto params = Params::current();
    // With no current parameters the right counts as not given.
    return Params::isCustomPlovex() || (params && params->rights.verificheDocCheckArticoloInVerifica());
}

QCoro::Task<bool> VerificheDoc::postRow(VerificheDocDetail& line) {
    auto posting =
        postWithHeader(*this, line, isNew(), [](const VerificheDoc& header, VerificheDocDetail& linked) {
            // The line takes the guid of the header handed to this function, which ties it to its
            // verification.
            linked.guidVer = header.guid;
        });
    co_await std::move(posting);
    co_return true;
}

// Brings the heading of the linked verification in line with the document; state, notes and counts
// are not touched. The search and the save both use db, so they share the caller's transaction if
// it has one. Nothing happens when there is no document or no linked verification.
QCoro::Task<> VerificheDoc::updateFromDoc(const DocT* doc, DbExecutor& db) {
    if (!doc)
        co_return;
    auto reading = findByIdDoc(doc->id, &db);
    std::optional<VerificheDoc> verifica = co_await std::move(reading);
    if (!verifica)
        co_return;
    verifica->tipoDoc = doc->tipoDoc;
    verifica->dataDoc = doc->dataDoc;
    verifica->serieDoc = doc->serieDoc;
    verifica->numeroDoc = doc->numeroDoc;
    verifica->tipoDocDescr = doc->tipoDocDescrizione;
    verifica->ragSociale = doc->clienteFornitoreDescrizione;
    co_await verifica->save(&db);
}

QCoro::Task<> VerificheDoc::deleteLinkedToDoc(qint64 idDoc, DbExecutor& db) {
    // A direct DELETE does not go through beforeDelete, which would in turn ask for the document
    // itself to be deleted.
    db.execute(QStringLiteral("DELETE FROM VerificheDoc WHERE idDoc IS NOT NULL AND idDoc = ?"), {idDoc});
    co_return;
}

QCoro::Task<bool> VerificheDoc::isLinkedToDoc(qint64 idDoc) {
    auto reading = findByIdDoc(idDoc);
    const std::optional<VerificheDoc> verifica = co_await std::move(reading);
    co_return verifica.has_value();
}

QCoro::Task<qint64> VerificheDoc::countDetailByState(QString guid) {
    co_return readCount(
        QStringLiteral("SELECT COUNT(*) FROM VerificheDocDetail WHERE guidVer = ? AND stato = ?"),
        {guid, VerificheDocDetail::statoValue(VerificheDocDetailStato::NON_VERIFICATO)})
        .value_or(0);
}

// Turns the lines still NON_VERIFICATO into NON_RILEVATO and gives their number. If it changed
// any, isAllState is then false, so a successful confirmSending ends in CON_DIFFERENZE.
QCoro::Task<qint64> VerificheDoc::forceConfirm() const {
    auto updating = SingleWrite::execute(
        QStringLiteral("UPDATE VerificheDocDetail SET stato = ? WHERE guidVer = ? AND stato = ?"),
        {VerificheDocDetail::statoValue(VerificheDocDetailStato::NON_RILEVATO), guid,
         VerificheDocDetail::statoValue(VerificheDocDetailStato::NON_VERIFICATO)});
    co_return co_await std::move(updating);
}

QCoro::Task<bool> VerificheDoc::isAllState(QString guid) {
    const auto others = readCount(
        QStringLiteral(
            "SELECT COUNT(*) FROM VerificheDocDetail WHERE guidVer = ? AND COALESCE(stato, '') <> ?"),
        {guid, VerificheDocDetail::statoValue(VerificheDocDetailStato::VERIFICATO)});
    co_return others.value_or(0) == 0;
}

QCoro::Task<> VerificheDoc::confirmSending(ApiSendVerificaDocResult result, DbExecutor* executor) {
    // An unsuccessful result changes nothing, so the verification keeps its state and can be sent
    // again.
    if (!result.result)
        co_return;
    auto checking = isAllState(guid);
    const bool allVerified = co_await std::move(checking);
    sentAt = result.sentAt;
    stato = allVerified ? VerificheDocStato::VERIFICATO : VerificheDocStato::CON_DIFFERENZE;
    co_await save(executor);
}

bool VerificheDoc::changeVettore(const std::optional<Vettori>& value) {
    const QString codice = value ? StringUtils::ifEmpty(value->codice) : QStringLiteral("");
    // The same code leaves the description as it is, even if value carries another one. No carrier
    // clears both fields.
    if (codice == StringUtils::ifEmpty(vettore))
        return false;
    vettore = codice;
    vettoreDescr = value ? StringUtils::ifEmpty(value->descrizione) : QStringLiteral("");
    return false;
}

bool VerificheDoc::changeAspEsteriore(const AspEsteriori& aspetto) {
    // The description is replaced only along with the code, so the two stay a pair.
    if (aspetto.codice != aspEsteriore) {
        aspEsteriore = aspetto.codice;
        aspEsterioreDescr = StringUtils::ifEmpty(aspetto.descrizione);
    }
    return false;
}

bool VerificheDoc::haveShippingId() const {
    return StringUtils::isNotEmpty(shippingId);
}

bool VerificheDoc::haveNoteInterne() const {
    return StringUtils::isNotEmpty(noteInterne);
}

QString VerificheDoc::pageTitle() const {
    return DocT::descrizioneDoc(tipoDoc, dataDoc, numeroDoc, serieDoc);
}

QString VerificheDoc::toString() const {
    // Adds the type description stored with the verification, which pageTitle leaves out.
    return DocT::descrizioneDoc(tipoDoc, dataDoc, numeroDoc, serieDoc, tipoDocDescr);
}
