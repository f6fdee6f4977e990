/*
 * Turns the JSON text of the user's rights into a Permissions object. The text is decoded into a
 * map, from which three functions read groups of rights through JsonExtension, while the reference
 * price list is read straight from the map under a stricter rule. Some rights depend on others and
 * are settled during reading, so users of the object see the combined result. Malformed text or a
 * value of the wrong kind throws instead of giving partial rights.
 */
#include "data/Permissions.h"

#include "core/JsonExtension.h"
#include "core/JsonTypeError.h"
#include "core/VariantKind.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {
// Wrapped in an array, so that texts holding a lone value ("null", "true"), which are JSON too, decode.
QVariantMap decodeObject(const QString& text) {
    QJsonParseError error;
    // The wrapping also exposes wrong counts: blanks alone become an empty array and "1,2" becomes
    // two elements, and both are refused by the size test below.
    const QJsonDocument document = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(text).toUtf8(), &error);
    // A syntax error carries the parser's own message; text that parses but does not hold exactly
    // one value gets the fixed wording.
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        throw std::invalid_argument(QStringLiteral("Permessi non validi: %1")
                                        .arg(error.error != QJsonParseError::NoError
                                                 ? error.errorString()
                                                 : QStringLiteral("non è JSON"))
                                        .toStdString());
    // toObject() gives an empty object for anything that is not one, so "null" or "true" ends as
    // an empty map, with no rights named, and not as an error.
    return document.array().first().toObject().toVariantMap();
}

// Unlike JsonExtension::toStr, a number is refused: the price-list code must come as text.
QString strictText(const QVariantMap& map, const QString& key) {
    const QVariant value = map.value(key);
    switch (VariantKind::of(value)) {
    case VariantKind::Null:
        return QStringLiteral("");
    case VariantKind::Text:
        return value.toString();
    default:
        throw JsonTypeError(key, QStringLiteral("testo"), QString::fromLatin1(value.typeName()));
    }
}

void readArticoli(Permissions& p, const JsonExtension& json) {
    p.articoli = json.toBool(QStringLiteral("articoli"));
    p.articoli_movimenti = json.toBool(QStringLiteral("articoli_movimenti"));
    p.articoli_preordini = json.toBool(QStringLiteral("articoli_preordini"));
    p.articoli_showsaldi = json.toInt(QStringLiteral("articoli_showsaldi"));
    p.articoli_saldimag = json.toBool(QStringLiteral("articoli_saldimag"));
    p.articoli_hide_saldimag = json.toBool(QStringLiteral("articoli_hide_saldimag"));
    // Relies on articoli_hide_saldimag having been read on the line above: corrections are off
    // when balances are hidden, even if the text grants both.
    p.articoli_rettifiche = json.toBool(QStringLiteral("articoli_rettifiche")) && !p.articoli_hide_saldimag;
    p.articoli_labels_print = json.toBool(QStringLiteral("articoli_labels_print"));
    p.articoli_edit = json.toBool(QStringLiteral("articoli_edit"));
    p.articoli_showadditionalinfos = json.toBool(QStringLiteral("articoli_showadditionalinfos"));
}

void readDocumenti(Permissions& p, const JsonExtension& json) {
    p.documenti = json.toBool(QStringLiteral("documenti"));
    p.documenti_email = json.toBool(QStringLiteral("documenti_email"));
    p.documenti_whatsapp = json.toBool(QStringLiteral("documenti_whatsapp"));
    p.documenti_lockdateedit = json.toBool(QStringLiteral("documenti_lockdateedit"));
    p.documenti_check_esistenza = json.toBool(QStringLiteral("documenti_check_esistenza"));
    p.documenti_analisiguadagno = json.toBool(QStringLiteral("documenti_analisiguadagno"));
    p.documenti_marginemin = json.toDouble(QStringLiteral("documenti_marginemin"));
    p.documenti_marginemin_candown = json.toBool(QStringLiteral("documenti_marginemin_candown"));
}

void readOthers(Permissions& p, const JsonExtension& json) {
    p.deleteExtra = json.toBool(QStringLiteral("deleteExtra"));
    p.rubrica = json.toBool(QStringLiteral("rubrica"));
    p.rilevazioni = json.toBool(QStringLiteral("rilevazioni"));
    p.verifiche_doc = json.toBool(QStringLiteral("verifiche_doc"));
    p.verifiche_doc_check_articolo_in_verifica =
        json.toBool(QStringLiteral("verifiche_doc_check_articolo_in_verifica"));
    p.monitorPOS = json.toBool(QStringLiteral("monitorPOS"));
    p.statistiche = json.toBool(QStringLiteral("statistiche"));
    p.incassi = json.toBool(QStringLiteral("incassi"));
    p.pagamenti = json.toBool(QStringLiteral("pagamenti"));
    p.clienti = json.toInt(QStringLiteral("clienti"));
    p.fornitori = json.toInt(QStringLiteral("fornitori"));
    p.forceextra = json.toBool(QStringLiteral("forceextra"));
    p.sommario = json.toBool(QStringLiteral("sommario"));
    p.upz = json.toBool(QStringLiteral("upz"));
    // Takes effect only together with upz, which must be read first: upz false with upz_force true
    // gives false.
    p.upz_force = p.upz && json.toBool(QStringLiteral("upz_force"));
    p.uca = json.toBool(QStringLiteral("uca"));
}
} // namespace

Permissions Permissions::parse(const QString& text) {
    Permissions permissions;
    // Needed because an empty text would be wrapped to "[]", fail the size test and throw; a row
    // without rights text gets the default permissions instead.
    if (text.isEmpty())
        return permissions;
    const QVariantMap map = decodeObject(text);
    const JsonExtension json(map);
    readArticoli(permissions, json);
    // Read from the map and not through `json`, because a numeric code must be refused: 12 throws
    // JsonTypeError, "12" is accepted and null gives the empty text.
    permissions.articoli_listinorif = strictText(map, QStringLiteral("articoli_listinorif"));
    readDocumenti(permissions, json);
    readOthers(permissions, json);
    return permissions;
}
