/*
 * Fills the tables of a sample company with lookups, parties, articles, stock, open items,
 * contracts and offers that look random but follow from the seed. generate() runs the steps in
 * order, and they all draw from the one generator m_random, so a draw added, removed or moved
 * changes the rows made after it. suppliers() and customers() both write through party(), single
 * articles and models through insertArticle(). The codes and prices that insertArticle() collects
 * are what contracts() and offers() choose from. Dates are counted from the day in the options,
 * not from the clock.
 */
#include "SampleCompanyGenerator.h"

#include "SampleVocabulary.h"
#include "data/DbExecutor.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace {
using V = SampleVocabulary;

// These three codes have to match the rows that lookups() writes to Listini. insertArticle() gives
// each article a price in all three, worked out from the public one.
const QString listinoPubblico = QStringLiteral("L01");
const QString listinoRivenditori = QStringLiteral("L02");
const QString listinoAcquisto = QStringLiteral("L03");
// The first is the main warehouse: paramsRow() makes it the default and stock() gives it larger
// quantities. The codes match the rows of Magazzini.
const QStringList magazzini = {QStringLiteral("01"), QStringLiteral("02")};
// The payments a customer may get, each a code that lookups() writes to Pagamenti. RB6090 is the
// one that openItems() splits into two instalments.
const QStringList pagamentiClienti = {"RD", "BB30", "RB60", "RB6090", "CON"};

// padded(42, 5) gives "00042". A number with more digits than the width is not cut.
QString padded(int number, int width) {
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

// Keeps only plain ASCII letters and digits, for use in mail addresses: "Rossi & C." becomes
// "rossic", and an accented letter is dropped rather than replaced.
QString slug(const QString& text) {
    QString result;
    for (const QChar c : text.toLower())
        if (c.isLetterOrNumber() && c.unicode() < 128)
            result += c;
    return result;
}

// The zone of the customers' register, from where the town lies.
QString zona(const V::Town& town) {
    // The islands are tested first, as the latitude tests below would take them for the south. A
    // town at 39.2 north and 9.1 east passes the second half of this test, one at 45.4 and 11.0
    // goes on to "NE". The codes returned are those of Zone_CF.
    if (town.latitude < 38.6 || (town.longitude < 9.9 && town.latitude < 41.5))
        return QStringLiteral("IS");
    if (town.latitude > 44.9)
        return town.longitude < 10.6 ? QStringLiteral("NO") : QStringLiteral("NE");
    return town.latitude > 42.3 ? QStringLiteral("CE") : QStringLiteral("SU");
}

// The row with the street and number, postcode, town and province of a place in the town.
QVariantMap located(QRandomGenerator& random, const V::Town& town, int maxNumber, QVariantMap row) {
    // The row is a copy to which the address is added, so callers pass their other columns and
    // insert the result. The upper end of bounded() is excluded, hence the 1 added to let
    // maxNumber itself come up.
    row.insert(QStringLiteral("indirizzo"), V::pick(random, V::streets()) + QLatin1Char(' ') +
                                                QString::number(random.bounded(1, maxNumber + 1)));
    row.insert(QStringLiteral("cap"), town.cap);
    row.insert(QStringLiteral("comune"), town.comune);
    row.insert(QStringLiteral("provincia"), town.provincia);
    return row;
}

// The bank of a party whose payment needs one: bank receipts go to the first bank, transfers and
// direct remittances to the second.
QVariant banca(const QString& pagamento) {
    // The prefix covers both RB60 and RB6090. Other payments, such as cash, get a null and so no
    // bank. The codes returned are those lookups() writes to Banche.
    if (pagamento.startsWith(QLatin1String("RB")))
        return QStringLiteral("B01");
    if (pagamento == QLatin1String("BB30") || pagamento == QLatin1String("RD"))
        return QStringLiteral("B02");
    return {};
}

// The rights are kept as the text of one JSON object, because they go into a single column of the
// parameters.
QString permissions() {
    QJsonObject rights;
    for (const char* right : {"deleteExtra",
                              "rubrica",
                              "articoli",
                              "articoli_movimenti",
                              "articoli_preordini",
                              "articoli_saldimag",
                              "articoli_rettifiche",
                              "articoli_labels_print",
                              "articoli_edit",
                              "articoli_showadditionalinfos",
                              "rilevazioni",
                              "verifiche_doc",
                              "monitorPOS",
                              "statistiche",
                              "documenti",
                              "documenti_email",
                              "documenti_whatsapp",
                              "documenti_check_esistenza",
                              "documenti_analisiguadagno",
                              "incassi",
                              "pagamenti",
                              "sommario",
                              "upz",
                              "uca"})
        rights.insert(QLatin1String(right), true);
    // These three hold a number instead of true, so they are set apart from the list above.
    rights.insert(QStringLiteral("articoli_showsaldi"), 1);
    rights.insert(QStringLiteral("clienti"), 2);
    rights.insert(QStringLiteral("fornitori"), 2);
    return QString::fromUtf8(QJsonDocument(rights).toJson(QJsonDocument::Compact));
}
} // namespace

// The generator is seeded here and not in generate(), so a repeatable company needs a new object
// with the same options.
SampleCompanyGenerator::SampleCompanyGenerator(DbExecutor& db, Options options)
    : m_db(db), m_options(options), m_random(options.seed) {}

// The lookups come first, since the later rows name their codes. articles() has to run before
// contracts() and offers(), which pick from m_articleCodes and read m_prices. Changing the order
// of the other steps would still give each of them different random numbers.
void SampleCompanyGenerator::generate() {
    lookups();
    documentTypes();
    categories();
    suppliers();
    articles();
    customers();
    contacts();
    contracts();
    offers();
}

// Returns the row without inserting it, unlike the steps of generate(). It draws no random number,
// so calling it does not alter the generated company.
QVariantMap SampleCompanyGenerator::paramsRow(const QString& deviceId, const QString& pin,
                                              const QDate& today) {
    // The codes here point to generated rows: the payments CON, POS, ASS and SOSP, the VAT code
    // 22, the first price list and the first warehouse. The agent AG1 is the one party() gives to
    // every customer. A code changed here has to change there too.
    return {{"uniqueId", deviceId},
            {"pin", pin},
            {"permissions", permissions()},
            {"postazione", 1},
            {"utente", 1},
            {"sede", ""},
            {"puntoCassa", "01"},
            {"agente", "AG1"},
            {"agenteName", QString::fromLatin1(agenteName)},
            {"targa", "FB123XY"},
            {"aziendaName", QString::fromLatin1(aziendaName)},
            {"listinoDef", listinoPubblico},
            {"magazzinoDef", magazzini.first()},
            {"decQuantita", 2},
            {"decPrezziNetti", 3},
            {"decPrezziLordi", 2},
            {"decTotali", 2},
            {"canEditPrezzi", -1},
            {"canEditSconti", -1},
            {"fidoTipo", "A"},
            {"syncVersion", 1},
            {"updateData", today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 06:00:00")},
            {"ivaSpeseI_C", "22"},
            {"ivaSpeseT_C", "22"},
            {"ivaSpeseV_C", "22"},
            {"ivaSpeseI_F", "22"},
            {"ivaSpeseT_F", "22"},
            {"ivaSpeseV_F", "22"},
            {"cassa1", "C01"},
            {"cassa1Name", "Contanti"},
            {"cassa1Pagamento", "CON"},
            {"cassa2", "C02"},
            {"cassa2Name", "Bancomat e carte"},
            {"cassa2Pagamento", "POS"},
            {"cassa3", "C03"},
            {"cassa3Name", "Assegni"},
            {"cassa3Pagamento", "ASS"},
            {"cassaAbbuoni", "C09"},
            {"sospesiPagamento", "SOSP"},
            {"tender1", 1},
            {"tender2", 2},
            {"tender3", 3},
            {"tenderAbbuoni", 9},
            {"tenderSospesi", 5},
            {"printDoc_Header", QString::fromLatin1(aziendaName)},
            {"printDoc_Subheader", "Via dell'Industria 12 - 37135 Verona (VR) - P.IVA 01234560235"},
            {"printDoc_Footer", "Grazie per la preferenza"},
            {"printEstrattoConto_Footer", "Per informazioni: amministrazione@demo.esempio.it"},
            {"gestioneLotti", -1},
            {"gestioneTaglieColori", -1},
            {"gestioneTaglieColoriAdv", -1},
            {"gestioneConfezioni", -1},
            {"priorityPrice", "C"},
            {"showSaldiCF", "X"},
            {"articoliUMDef", "PZ"},
            {"articoliIVADef", "22"}};
}

// Writes the small tables by hand, with fixed codes and no random draws. The other steps repeat
// these codes as literals, so a code renamed here has to be renamed where it is used.
void SampleCompanyGenerator::lookups() {
    m_db.execute("INSERT INTO Magazzini (codice, descrizione) VALUES ('01', 'Magazzino centrale'), "
                 "('02', 'Deposito di Verona')");
    // Only the purchase list has useIVAAcquisto set; true is written as -1 here, as in the other
    // flags.
    m_db.execute("INSERT INTO Listini (codice, descrizione, useIVAAcquisto) VALUES "
                 "('L01', 'Listino al pubblico', 0), ('L02', 'Listino rivenditori', 0), "
                 "('L03', 'Listino di acquisto', -1)");
    // The first three codes equal their rate. N41 has a rate of 0 and is the only one with
    // noImponibile set.
    m_db.execute("INSERT INTO CodiciIVA (codice, descrizione, percentuale, noImponibile, repCassa) VALUES "
                 "('22', 'Aliquota ordinaria 22%', 22, 0, '1'), ('10', 'Aliquota ridotta 10%', 10, 0, '2'), "
                 "('4', 'Aliquota minima 4%', 4, 0, '3'), "
                 "('N41', 'Non imponibile art. 41 DL 331/93', 0, -1, '4')");
    m_db.execute("INSERT INTO Pagamenti (codice, descrizione, tipo) VALUES "
                 "('CON', 'Contanti', 'CO'), ('POS', 'Bancomat e carte di credito', 'CO'), "
                 "('ASS', 'Assegno bancario', 'CO'), ('RD', 'Rimessa diretta', 'RI'), "
                 "('BB30', 'Bonifico bancario 30 gg d.f.', 'BO'), "
                 "('RB60', 'Ri.Ba. 60 gg d.f.f.m.', 'RB'), ('RB6090', 'Ri.Ba. 60-90 gg d.f.f.m.', 'RB'), "
                 "('SOSP', 'Sospeso', 'RI')");
    // Each payment has at least one instalment, numbered from 1. RB6090 has two, at 60 and 90
    // days, which is why openItems() splits its documents in two.
    m_db.execute("INSERT INTO PagamentiRate (codice, indice, tipo, giorni) VALUES "
                 "('CON', 1, 'CO', 0), ('POS', 1, 'CO', 0), ('ASS', 1, 'CO', 0), ('RD', 1, 'RI', 0), "
                 "('BB30', 1, 'BO', 30), ('RB60', 1, 'RB', 60), ('RB6090', 1, 'RB', 60), "
                 "('RB6090', 2, 'RB', 90), ('SOSP', 1, 'RI', 0)");
    // The company's banks (invented names), each with the account it posts to, as transfers and bank receipts
    // need.
    m_db.execute("INSERT INTO Banche (codice, descrizione, cassa, abi, cab, iban, deleted) VALUES "
                 "('B01', 'Banca Valmorena - Filiale di Verona', 'C04', '05034', '11701', "
                 "'IT60X0542811101000000123456', 0), "
                 "('B02', 'Cassa Rurale Doltrana - Sede', 'C05', '06230', '11700', "
                 "'IT02L1234512345123456789012', 0)");
    // documentTypes() refers to VEN, RES and ORD as the stock reasons of its documents. The
    // transfer between warehouses has no party, so its flagCF is NULL.
    m_db.execute(
        "INSERT INTO CausaliMag (codice, descrizione, flagCF, tipoMov, tipoSaldo, tipoOper) VALUES "
        "('VEN', 'Vendita', 'C', 'S', 'Q', 1), ('RES', 'Reso da cliente', 'C', 'C', 'Q', 1), "
        "('ORD', 'Ordine cliente', 'C', 'I', 'Q', 1), ('CAR', 'Carico da fornitore', 'F', 'C', 'Q', 1), "
        "('TRA', 'Trasferimento tra magazzini', NULL, 'S', 'Q', 1)");
    m_db.execute("INSERT INTO Vettori (codice, descrizione) VALUES ('V01', 'Corriere Sperlago'), "
                 "('V02', 'Trasporti Velvenna S.r.l.'), ('V03', 'Mezzo del mittente')");
    m_db.execute("INSERT INTO AspEsteriori (codice, descrizione) VALUES ('SC', 'Scatola'), "
                 "('PA', 'Pallet'), ('BU', 'Busta'), ('SF', 'Sfuso')");
    // One row for each code that zona() can return.
    m_db.execute("INSERT INTO Zone_CF (codice, descrizione) VALUES ('NO', 'Nord-ovest'), ('NE', 'Nord-est'), "
                 "('CE', 'Centro'), ('SU', 'Sud'), ('IS', 'Isole')");
    // party() draws a customer's category from these same four codes.
    m_db.execute("INSERT INTO Categorie_CF (codice, descrizione) VALUES ('DET', 'Dettaglianti'), "
                 "('GRO', 'Grossisti'), ('HOR', 'Ho.Re.Ca.'), ('EDI', 'Imprese edili')");
    m_db.execute("INSERT INTO FasceSc_CF (codice, descrizione) VALUES ('A', 'Fascia A'), ('B', 'Fascia B')");
    // insertArticle() puts most articles in class 1 and the rest in class 2.
    m_db.execute("INSERT INTO FasceSc_Art (codice, descrizione) VALUES ('1', 'Alta rotazione'), "
                 "('2', 'Bassa rotazione')");
    // The two seasons that model() chooses between; articles without sizes have none.
    m_db.execute("INSERT INTO Stagioni (codice, descrizione) VALUES ('PE', 'Primavera/Estate'), "
                 "('AI', 'Autunno/Inverno')");
    m_db.execute(
        "INSERT INTO Reports (id, descrizione, classe) VALUES (1, 'Etichetta scaffale 62x29', 'ART'), "
        "(2, 'Etichetta prezzo con codice a barre', 'ART')");
    for (const auto& brand : V::brands())
        m_db.insertRow("Marche", {{"codice", brand.codice}, {"descrizione", brand.descrizione}});
    // Forty shelves, from "A-01" to "D-10". insertArticle() works out an article's shelf from its
    // number and stays within them.
    for (const QString corsia : {"A", "B", "C", "D"})
        for (int scaffale = 1; scaffale <= 10; ++scaffale)
            m_db.insertRow(
                "PosizioniArt",
                {{"codice", corsia + QLatin1Char('-') + padded(scaffale, 2)},
                 {"descrizione", QStringLiteral("Corsia %1, scaffale %2").arg(corsia).arg(scaffale)}});
    // The key is the town's name filled with blanks to 30 characters, then the province: "Roma" is
    // followed by 26 blanks and "RM". A longer name would not be cut.
    for (const auto& town : V::towns())
        m_db.insertRow("Comuni", {{"fullKey", town.comune.leftJustified(30) + town.provincia},
                                  {"comune", town.comune},
                                  {"cap", town.cap},
                                  {"deleted", 0}});
}

// The stock reasons named here come from CausaliMag, which lookups() has already written. A quote
// has none. The receipt is the only type with flagLordo set.
void SampleCompanyGenerator::documentTypes() {
    m_db.execute("INSERT INTO TipiDoc (codice, descrizione, keyProg, flagLordo, causaleMag, flagTrasporto, "
                 "flagPrimanota, enabled) VALUES "
                 "('FT', 'Fattura immediata', '01', 0, 'VEN', 0, -1, -1), "
                 "('DT', 'Documento di trasporto', '02', 0, 'VEN', -1, 0, -1), "
                 "('SC', 'Scontrino', '03', -1, 'VEN', 0, -1, -1), "
                 "('OC', 'Ordine cliente', '04', 0, 'ORD', 0, 0, -1), "
                 "('PR', 'Preventivo', '05', 0, NULL, 0, 0, -1), "
                 "('RC', 'Reso da cliente', '06', 0, 'RES', -1, 0, -1)");
    // Only these two types have a series of their own. The counters below have to use the same
    // letters, with an empty series for the other types.
    m_db.execute("INSERT INTO TipiDocSerie (tipoDoc, sede, postazione, serie) VALUES "
                 "('DT', NULL, 0, 'B'), ('SC', NULL, 0, 'C')");
    const QString year = QString::number(m_options.today.year());
    // One counter for each keyProg in TipiDoc, with the series of its type.
    const QList<std::pair<QString, QString>> counters = {{"01", ""}, {"02", "B"}, {"03", "C"},
                                                         {"04", ""}, {"05", ""},  {"06", ""}};
    // The year and the series are part of the key, the series filled with blanks to ten
    // characters. For "02" and "B" in 2025 the key reads Documenti\'02'\'2025'\'B         '. The
    // counter starts above zero, as if documents had already been issued.
    for (const auto& [keyProg, serie] : counters)
        m_db.insertRow(
            "Progressivi",
            {{"chiave",
              QStringLiteral("Documenti\\'%1'\\'%2'\\'%3'").arg(keyProg, year, serie.leftJustified(10))},
             {"prog", between(20, 400)}});
}

// Builds a tree of two levels: a family without a parent, then one child for each of its nouns. A
// child's code is the family's code and the noun's position counted from 1, so the third noun of
// "ALI" is "ALI03". insertArticle() builds the same code from the noun's index, so the order of
// the nouns must be the same in both places.
void SampleCompanyGenerator::categories() {
    for (const auto& family : V::families()) {
        m_db.insertRow(
            "Categorie",
            {{"codice", family.codice}, {"descrizione", family.descrizione}, {"gruppoMerc", family.codice}});
        for (int i = 0; i < family.nouns.size(); ++i) {
            const QString codice = family.codice + padded(i + 1, 2);
            m_db.insertRow("Categorie", {{"codice", codice},
                                         {"descrizione", family.nouns.at(i)},
                                         {"parent", family.codice},
                                         {"gruppoMerc", family.codice},
                                         {"sottogruppoMerc", codice}});
        }
    }
}

void SampleCompanyGenerator::suppliers() {
    // The first suppliers are the brands' makers, so that each article names its brand's supplier.
    for (int number = 1; number <= m_options.fornitori; ++number) {
        // Supplier numbers start at 1 and brands at 0, so supplier 1 gets brand 0. insertArticle()
        // turns an article's brand into a supplier number by the same rule. Once the brands run
        // out, a supplier is named after a surname.
        const QString ragSociale = number <= V::brands().size()
                                       ? V::brands().at(number - 1).descrizione + QLatin1Char(' ') +
                                             V::pick(m_random, V::supplierKinds()) + QStringLiteral(" S.p.A.")
                                       : V::pick(m_random, V::supplierKinds()) + QLatin1Char(' ') +
                                             V::pick(m_random, V::surnames()) + QStringLiteral(" S.r.l.");
        party(QStringLiteral("F"), number, ragSociale);
    }
}

void SampleCompanyGenerator::customers() {
    for (int number = 1; number <= m_options.clienti; ++number) {
        // Drawn before the shape of the name is chosen, since all four shapes use it.
        const QString surname = V::pick(m_random, V::surnames());
        QString ragSociale;
        // A person, a shop with its owner's surname, two partners or a shop with a sign and an
        // owner, all equally likely. Nothing keeps two customers from getting the same name; the
        // number tells them apart.
        switch (m_random.bounded(4)) {
        case 0:
            ragSociale = surname + QLatin1Char(' ') + V::pick(m_random, V::firstNames());
            break;
        case 1:
            ragSociale =
                V::pick(m_random, V::shopKinds()) + QLatin1Char(' ') + surname + QStringLiteral(" S.n.c.");
            break;
        case 2:
            ragSociale = surname + QStringLiteral(" & ") + V::pick(m_random, V::surnames()) +
                         QStringLiteral(" S.r.l.");
            break;
        default:
            ragSociale = V::pick(m_random, V::shopKinds()) + QStringLiteral(" da ") +
                         V::pick(m_random, V::firstNames()) + QStringLiteral(" di ") + surname +
                         QStringLiteral(" S.a.s.");
        }
        party(QStringLiteral("C"), number, ragSociale);
    }
}

// Writes one customer or supplier, then the rows that hang on it. Both kinds share the columns and
// differ by `customer`: a supplier gets no agent, category, discount or credit limit, pays by
// transfer and uses the purchase list.
void SampleCompanyGenerator::party(const QString& flagCF, int number, const QString& ragSociale) {
    // Customer 12 has the code "00012", the key "C00012" and the structured code "C.00012".
    // contracts() rebuilds the same code from a number.
    const QString codice = padded(number, 5);
    const QString fullKey = flagCF + codice;
    const auto& town = V::pick(m_random, V::towns());
    const QString partitaIVA = V::partitaIVA(m_random);
    const bool customer = flagCF == QLatin1String("C");
    // A supplier's payment is fixed and costs no draw, so the two kinds use up different amounts
    // of random numbers.
    const QString pagamento = customer ? V::pick(m_random, pagamentiClienti) : QStringLiteral("BB30");
    // The first two words of the name make the mail address: "Rossi & Bianchi S.r.l." gives
    // "rossi", as the second word holds no letter.
    const QString name = slug(ragSociale.section(QLatin1Char(' '), 0, 1));
    // The random values in this row are drawn in the order of the columns, and the street only
    // after them, inside located(). Moving a column that draws therefore changes the sample data.
    // The position is shifted from the town's centre by up to 200/10000, or 0.02 degrees, so that
    // parties of one town do not all lie on the same point.
    m_db.insertRow(
        "ClientiFornitori",
        located(
            m_random, town, 180,
            {{"fullKey", fullKey},
             {"flagCF", flagCF},
             {"codice", codice},
             {"ragSociale", ragSociale},
             {"codStrutturato", flagCF + QLatin1Char('.') + codice},
             {"telefono", QStringLiteral("0%1 %2").arg(between(10, 99)).arg(digits(7))},
             {"cellulare", QStringLiteral("3%1 %2").arg(between(20, 49)).arg(digits(7))},
             {"eMail", name + QStringLiteral("@esempio.it")},
             {"codiceFisc", partitaIVA},
             {"nazioneIVA", "IT"},
             {"partitaIVA", partitaIVA},
             {"sconto1", customer && chance(20) ? between(2, 10) : 0},
             {"deleted", 0},
             {"enabled", -1},
             {"listino", customer ? (chance(30) ? listinoRivenditori : listinoPubblico) : listinoAcquisto},
             {"categoria",
              customer ? QVariant(V::pick(m_random, QStringList{"DET", "GRO", "HOR", "EDI"})) : QVariant()},
             {"zona", zona(town)},
             {"pagamento", pagamento},
             {"banca", banca(pagamento)},
             {"agente", customer ? QVariant("AG1") : QVariant()},
             {"geoLatitude", town.latitude + (between(-200, 200) / 10000.0)},
             {"geoLongitude", town.longitude + (between(-200, 200) / 10000.0)},
             {"fe_Tipo", "N"},
             {"fe_CodiceSDI", customer ? QStringLiteral("M5UXCR1") : QStringLiteral("0000000")},
             {"fe_PEC", name + QStringLiteral("@pec.esempio.it")},
             {"tipoAnagrafica", customer && chance(5) ? "L" : "N"},
             {"fido", customer && chance(40) ? between(10, 100) * 100 : 0}}));
    // Only some of the customers have other addresses, and suppliers have none.
    if (customer && chance(30))
        destinations(fullKey, codice);
    // The party's row must already be there, because openItems() ends by updating its balance.
    if (chance(customer ? 60 : 50))
        openItems(flagCF, codice, pagamento);
}

void SampleCompanyGenerator::destinations(const QString& fullKey, const QString& codice) {
    // The addresses are numbered from 1 for each customer and the first is the favourite. The full
    // key adds that number to the customer's: "C00012" gives "C00012001". The town is drawn anew
    // and need not be the customer's own.
    const int count = between(1, 2);
    for (int i = 1; i <= count; ++i) {
        const auto& town = V::pick(m_random, V::towns());
        const QString kind = V::pick(m_random, QStringList{"Punto vendita", "Magazzino", "Cantiere"});
        m_db.insertRow("DestDiverse",
                       located(m_random, town, 90,
                               {{"fullKey", fullKey + padded(i, 3)},
                                {"fullKeyCliFor", fullKey},
                                {"flagCF", fullKey.left(1)},
                                {"clienteFornitore", codice},
                                {"codice", padded(i, 3)},
                                {"nome", kind + QLatin1Char(' ') + town.comune},
                                {"isFavourite", i == 1 ? -1 : 0},
                                {"telefono", QStringLiteral("0%1 %2").arg(between(10, 99)).arg(digits(7))},
                                {"geoLatitude", town.latitude},
                                {"geoLongitude", town.longitude}}));
    }
}

// Writes up to a few documents for one party, each as one or two instalments, and sums what is
// still open into the party's balance. Parties that are not sent here keep the balance their row
// was inserted with.
void SampleCompanyGenerator::openItems(const QString& flagCF, const QString& codice,
                                       const QString& pagamento) {
    // What a customer owes is positive, what the company owes a supplier negative; the documents'
    // totals are positive for both.
    const double sign = flagCF == QLatin1String("C") ? 1 : -1;
    // Adds up the open amounts with their sign, not the full amounts, so that the balance agrees
    // with the residuo column.
    double saldo = 0;
    const int documents = between(1, 3);
    for (int d = 0; d < documents; ++d) {
        const int daysAgo = between(5, 120);
        const double totale = price(80, 4500);
        const int instalments = pagamento == QLatin1String("RB6090") ? 2 : 1;
        // The instalments of a document share this serial and differ by numeroScad. The counter is
        // a member and goes on from party to party, so no two documents get the same serial.
        const QString seriale = QStringLiteral("SC") + padded(m_nextSerialeScad++, 8);
        const double numeroDoc = m_nextNumeroDoc++;
        // Rounded to cents, so twice this amount may differ from the total. For a total of 100.01
        // the two instalments come out a cent apart and still add up to it.
        const double rata = std::round(totale / instalments * 100) / 100;
        for (int n = 1; n <= instalments; ++n) {
            // The last instalment takes the rounding, so that they add up to the document's total.
            const double importo =
                n < instalments ? rata : std::round((totale - rata * (instalments - 1)) * 100) / 100;
            // A quarter of them partly paid: the instalment stays whole, what is open is less.
            const double residuo = chance(75) ? importo : std::round(importo * between(20, 80)) / 100;
            // The number drawn above for a partly paid instalment is the percentage still open:
            // with 35, an amount of 200.00 gives round(7000) / 100, or 70.00.
            saldo += sign * residuo;
            // The due date lies 30 * (n + 1) days after the document's: for one of 50 days ago the
            // first instalment falls due in 10 days and the second in 40, while one older than 60
            // days has its first already overdue. A local of 0 marks the company's own items, the
            // ones ReceivedUploads::settle() looks for.
            m_db.insertRow("Scadenze", {{"local", 0},
                                        {"serialeScad", seriale},
                                        {"numeroScad", n},
                                        {"dataScad", date(-daysAgo + 30 * (n + 1))},
                                        {"residuo", sign * residuo},
                                        {"importo", sign * importo},
                                        {"totaleDoc", totale},
                                        {"tipoDoc", flagCF == QLatin1String("C") ? "FT" : "FA"},
                                        {"dataDoc", dateTime(-daysAgo)},
                                        {"serieDoc", ""},
                                        {"numeroDoc", numeroDoc},
                                        {"flagCF", flagCF},
                                        {"clienteFornitore", codice},
                                        {"pagamento", pagamento},
                                        {"flagExtra", 0},
                                        {"tipo", "S"},
                                        {"tipologia", "N"},
                                        {"dataReg", dateTime(-daysAgo)},
                                        {"giornoDoc", date(-daysAgo)}});
        }
    }
    // Adding decimal amounts leaves tiny remainders; rounding brings the sum back to whole cents.
    saldo = std::round(saldo * 100) / 100;
    // All four balances get the same value, as no item here is marked flagExtra.
    m_db.execute("UPDATE ClientiFornitori SET saldo = ?, saldoExtra = ?, saldoPrev = ?, saldoPrevExtra = ? "
                 "WHERE flagCF = ? AND codice = ?",
                 {saldo, saldo, saldo, saldo, flagCF, codice});
}

// The number of contacts is fixed and does not follow the options. Their codes start with "R", as
// in "R00001", and they are not tied to a customer or supplier.
void SampleCompanyGenerator::contacts() {
    for (int number = 1; number <= 40; ++number) {
        const auto& town = V::pick(m_random, V::towns());
        const QString first = V::pick(m_random, V::firstNames());
        const QString surname = V::pick(m_random, V::surnames());
        m_db.insertRow(
            "Contatti",
            located(m_random, town, 90,
                    {{"codice", QStringLiteral("R") + padded(number, 5)},
                     {"ragsociale", surname + QLatin1Char(' ') + first},
                     {"ragsociale2", V::pick(m_random, QStringList{"Rappresentante", "Referente acquisti",
                                                                   "Tecnico", "Amministrazione"})},
                     {"cellulare", QStringLiteral("3%1 %2").arg(between(20, 49)).arg(digits(7))},
                     {"eMail", slug(first + surname) + QStringLiteral("@esempio.it")},
                     {"geoLatitude", town.latitude},
                     {"geoLongitude", town.longitude}}));
    }
}

// The loop has no step of its own, because a model takes as many numbers as it has variants and a
// single article takes one. model() returns at least 1 when the number is within the limit, so the
// loop moves on, and the last article gets exactly the number in the options.
void SampleCompanyGenerator::articles() {
    for (int number = 1; number <= m_options.articoli;) {
        const auto& family = V::pick(m_random, V::families());
        if (family.taglieColori) {
            number += model(number, family);
        } else {
            article(number, family);
            ++number;
        }
    }
}

// An article without sizes or colours: the three null values at the end are its size, colour and
// season. A null size also makes insertArticle() leave the year empty.
void SampleCompanyGenerator::article(int number, const V::ProductFamily& family) {
    // The index is kept rather than the text, since the category code and several rules in
    // insertArticle() depend on the noun's position.
    const int noun = int(m_random.bounded(quint32(family.nouns.size())));
    const QString brand = V::pick(m_random, family.brands);
    // Two articles can draw the same noun and variant, so the text passes through
    // uniqueDescription() before it is used.
    const QString descrizione = family.nouns.at(noun) + QLatin1Char(' ') + V::pick(m_random, family.variants);
    insertArticle(number,
                  {&family, noun, brand, uniqueDescription(descrizione, brand),
                   QStringLiteral("%1.%2.%3").arg(family.codice, padded(noun + 1, 2), padded(number, 5)),
                   price(family.minPrice, family.maxPrice), QVariant(), QVariant(), QVariant()});
}

// The variants of a model share its description, manufacturer's code, price and season; each size and
// colour is an article of its own, as the matrix of sizes and colours lists them.
int SampleCompanyGenerator::model(int first, const V::ProductFamily& family) {
    const int noun = int(m_random.bounded(quint32(family.nouns.size())));
    const QString brand = V::pick(m_random, family.brands);
    // Made unique once for the whole model. Doing it for each variant would add the brand from the
    // second one on and break up the model, which is recognised by its shared description.
    const QString descrizione = uniqueDescription(
        family.nouns.at(noun) + QLatin1Char(' ') + V::pick(m_random, family.variants), brand);
    // Built from the number of the first variant, so all of them carry the same code.
    const QString codStrutturato =
        QStringLiteral("%1.%2.%3").arg(family.codice, padded(noun + 1, 2), padded(first, 5));
    const double prezzo = price(family.minPrice, family.maxPrice);
    const QVariant stagione = chance(50) ? "PE" : "AI";
    const QStringList& allSizes = V::sizes();
    // A run of neighbouring sizes, not a scattered choice. The start is limited so that the run
    // fits: with 6 sizes and 4 wanted it is at most 2. The vocabulary needs at least 3 sizes.
    const int sizeCount = between(3, int(allSizes.size()));
    const QStringList sizes = allSizes.mid(between(0, int(allSizes.size()) - sizeCount), sizeCount);
    // A copy of the colours from which each choice is removed, so that a model does not have the
    // same colour twice.
    QStringList left = V::colours();
    QStringList colours;
    // The number of colours is drawn once, before the loop starts.
    for (int count = between(2, 3); colours.size() < count;)
        colours << left.takeAt(int(m_random.bounded(quint32(left.size()))));
    int number = first;
    for (const QString& colore : colours)
        for (const QString& taglia : sizes) {
            // A model that reaches the limit is cut short. With a limit of 100 and a first number
            // of 98, the variants 98, 99 and 100 are written and 3 is returned.
            if (number > m_options.articoli)
                return number - first;
            insertArticle(number++, {&family, noun, brand, descrizione, codStrutturato, prezzo, taglia,
                                     colore, stagione});
        }
    // `number` is already one past the last variant, so the difference is how many were written.
    return number - first;
}

// The first article with a description keeps it as it is; a later one has the brand's name added.
// The brand must be a code found in V::brands(), because the result of the search is used as it
// is. Each text is remembered for the articles that follow.
QString SampleCompanyGenerator::uniqueDescription(const QString& descrizione, const QString& brand) {
    QString unique = descrizione;
    if (m_descriptions.contains(unique)) {
        const auto found = std::find_if(V::brands().begin(), V::brands().end(),
                                        [&brand](const auto& b) { return b.codice == brand; });
        unique += QLatin1Char(' ') + found->descrizione;
    }
    m_descriptions.insert(unique);
    return unique;
}

// Writes an article and all that depends on it: barcodes, category, picture, prices and stock. It
// also records the code and the price for contracts() and offers(). What varies by product is
// decided first, so that the article's row and the dependent rows agree.
void SampleCompanyGenerator::insertArticle(int number, const ArticleTemplate& articleTemplate) {
    const V::ProductFamily& family = *articleTemplate.family;
    const int noun = articleTemplate.noun;
    // Article codes are five digits, as the company's searches and the picture cache take them.
    const QString codice = padded(number, 5);
    // The brand's position in the list, which becomes a supplier number in the row below.
    const auto brandIndex =
        std::find_if(V::brands().begin(), V::brands().end(),
                     [&articleTemplate](const auto& b) { return b.codice == articleTemplate.brand; }) -
        V::brands().begin();
    // Lots only for what perishes: seeds and fertiliser among the garden goods.
    const bool lots = family.lottoTipo != QLatin1String("N") &&
                      (family.codice != QLatin1String("GIA") || noun == 1 || noun == 5);
    // In the family GIA only the nouns at index 1 and 5 keep the family's type; in the other
    // families all articles follow it. "N" stands for no lots and makes stock() stop after the
    // balances.
    const QString lottoTipo = lots ? family.lottoTipo : QStringLiteral("N");
    // Sold in packs only where the family gives a number of pieces, and in ELE only for the first
    // two nouns. These tests go by index, so reordering a family's nouns would move them to other
    // goods.
    const bool packs = family.pzXConf > 0 && (family.codice != QLatin1String("ELE") || noun < 2);
    // Drawn once and kept, as haveImages, imagesCount and the row in Images must tell the same
    // story.
    const bool pictures = chance(15);
    // Among the ALI goods the nouns at index 0, 1, 2 and 6 take the 4% code; the others keep the
    // family's.
    const QString codiceIVA =
        family.codice == QLatin1String("ALI") && (noun <= 2 || noun == 6) ? "4" : family.codiceIVA;
    // Seven fixed digits and the five of the code make the 12 that come before the check digit of
    // an EAN-13. As the codes differ, so do the barcodes.
    const QString barcode = V::ean13(QStringLiteral("8012345") + codice);

    // The supplier is the brand's index modulo the number of suppliers, plus 1: with 8 suppliers,
    // index 9 gives "00002", so the supplier exists even when there are more brands. At least one
    // supplier is needed. The shelf follows from the number: for 42, 42 % 4 is 2 and 42 % 10 + 1
    // is 3, which gives "C-03". The year is set only for articles with a size.
    m_db.insertRow(
        "Articoli",
        {{"codice", codice},
         {"enabled", -1},
         {"descrizione", articleTemplate.descrizione},
         {"codStrutturato", articleTemplate.codStrutturato},
         {"unitaMisura", family.unitaMisura},
         {"fasciaSconto", chance(70) ? "1" : "2"},
         {"fornitore", padded(int(brandIndex) % m_options.fornitori + 1, 5)},
         {"marca", articleTemplate.brand},
         {"posizione", QStringLiteral("%1-%2").arg(QChar('A' + number % 4)).arg(padded(number % 10 + 1, 2))},
         {"inventario", "S"},
         {"codiceIVA", codiceIVA},
         {"codiceIVAAcquisto", codiceIVA},
         {"barcodeDef", barcode},
         {"gruppoMerc", family.codice},
         {"sottogruppoMerc", family.codice + padded(noun + 1, 2)},
         {"stagione", articleTemplate.stagione},
         {"anno", articleTemplate.taglia.isNull() ? QVariant() : QVariant(m_options.today.year())},
         {"taglia", articleTemplate.taglia},
         {"colore", articleTemplate.colore},
         {"informativa", chance(20) ? QVariant("Prodotto conforme alle normative CE. Conservare in luogo "
                                               "asciutto.")
                                    : QVariant()},
         {"fattoreConv", 1},
         {"lottoTipo", lottoTipo},
         {"lottoRiordino", 1},
         {"haveImages", pictures ? -1 : 0},
         {"imagesCount", pictures ? 1 : 0},
         {"flagConf", packs ? -1 : 0},
         {"pzXConf", packs ? family.pzXConf : 1},
         {"umConf", packs ? "CF" : ""},
         {"tipoArt", "N"}});
    // The barcode of the single piece, the same as barcodeDef in the article's row.
    m_db.insertRow("Barcodes",
                   {{"codiceArticolo", codice}, {"barcode", barcode}, {"isGeV", 0}, {"qtaConf", 1}});
    // A pack has a barcode of its own with another prefix, so the two cannot be the same, and its
    // qtaConf says how many pieces one reading stands for.
    if (packs)
        m_db.insertRow("Barcodes", {{"codiceArticolo", codice},
                                    {"barcode", V::ean13(QStringLiteral("8112345") + codice)},
                                    {"isGeV", 0},
                                    {"qtaConf", family.pzXConf}});
    // The code is composed as in categories() and has to match one written there.
    m_db.insertRow(
        "CategorieLink",
        {{"codiceArt", codice}, {"codiceCat", family.codice + padded(noun + 1, 2)}, {"defaultCat", -1}});
    // The ids come from a counter shared by all articles; the picture is tied to its article by
    // class and code.
    if (pictures)
        m_db.insertRow("Images", {{"id", m_nextImageId++},
                                  {"classe", "ART"},
                                  {"chiave", codice},
                                  {"isMain", -1},
                                  {"indice", 1},
                                  {"rv", "1"}});

    // The unrounded factors below are applied to this price, the public one, which contracts() and
    // offers() also start from.
    m_prices.insert(codice, articleTemplate.prezzo);
    m_articleCodes.append(codice);
    // An article at 10.00 costs 10.00 to the public, 8.50 to resellers and 5.50 in purchase. Each
    // price is rounded to cents and has its own starting date in the past.
    for (const auto& [listino, factor] : QList<std::pair<QString, double>>{
             {listinoPubblico, 1.0}, {listinoRivenditori, 0.85}, {listinoAcquisto, 0.55}})
        m_db.insertRow("ListiniPrezzi", {{"codiceArticolo", codice},
                                         {"listino", listino},
                                         {"data", dateTime(-between(10, 300))},
                                         {"prezzo", std::round(articleTemplate.prezzo * factor * 100) / 100},
                                         {"clienteFornitoreKey", ""}});
    // The cost of the lots is 55% of the price, the same share as in the purchase list: 10.00
    // gives 550 / 100, or 5.50.
    stock(codice, lottoTipo, std::round(articleTemplate.prezzo * 55) / 100);
}

// Writes a balance for each warehouse and then, for goods kept by lot or serial number, lots that
// add up to the total of both warehouses.
void SampleCompanyGenerator::stock(const QString& codice, const QString& lottoTipo, double costo) {
    const bool serials = lottoTipo == QLatin1String("S");
    double total = 0;
    for (const QString& magazzino : magazzini) {
        const bool main = magazzino == magazzini.first();
        // Goods with serial numbers are few, as each piece becomes a row in Lotti. Some of the
        // others are out of stock on purpose, so that an empty warehouse occurs in the sample.
        const int esistenza =
            serials ? between(0, main ? 6 : 2) : (chance(8) ? 0 : between(1, main ? 240 : 60));
        const int impegnato = chance(20) ? between(1, 10) : 0;
        const int ordinato = chance(15) ? between(10, 50) : 0;
        total += esistenza;
        // What is available counts the goods reserved and on order: 20 in stock, 5 reserved and 10
        // ordered give 25. With no stock and 4 reserved it is -4. The plain and the "Fisc" columns
        // hold the same figures.
        m_db.insertRow("SaldiMag", {{"articolo", codice},
                                    {"magazzino", magazzino},
                                    {"esistenza", esistenza},
                                    {"esistenzaFisc", esistenza},
                                    {"disponibilita", esistenza - impegnato + ordinato},
                                    {"disponibilitaFisc", esistenza - impegnato + ordinato},
                                    {"ordinato", ordinato},
                                    {"impegnato", impegnato},
                                    {"scortaMin", 5},
                                    {"scortaMax", 300}});
    }
    // The balances are already written, which is all that goods without lots need.
    if (lottoTipo == QLatin1String("N"))
        return;
    // One lot for each piece with a serial number, so none when the total is 0; otherwise two or
    // three lots.
    const int count = serials ? int(total) : between(2, 3);
    double left = total;
    for (int i = 0; i < count; ++i) {
        // Each lot takes half of what is left, rounded down, and the last takes the rest. A total
        // of 25 in three lots gives 12, 6 and 7, so nothing is lost.
        const double esistenza = serials ? 1 : (i == count - 1 ? left : std::floor(left / 2));
        left -= esistenza;
        // Only lots have an expiry date, which lies in the future; a serial number has none. Lot
        // codes contain the last two digits of the year.
        m_db.insertRow(
            "Lotti",
            {{"articolo", codice},
             {"codice", serials ? QStringLiteral("SN") + digits(10)
                                : QStringLiteral("L%1%2").arg(m_options.today.year() % 100).arg(digits(4))},
             {"scadenza", serials ? QVariant() : QVariant(dateTime(between(60, 720)))},
             {"dataCarico", dateTime(-between(10, 200))},
             {"esistenza", esistenza},
             {"esistenzaFisc", esistenza},
             {"costoNettoCarico", costo},
             {"costoLordoCarico", costo}});
    }
}

// Whole division: 100 customers give 16 contracts, and fewer than 6 give none. The customer is
// drawn each time, so one may have several contracts and another none.
void SampleCompanyGenerator::contracts() {
    int seriale = 1;
    for (int i = 0; i < m_options.clienti / 6; ++i) {
        const QString cliente = padded(between(1, m_options.clienti), 5);
        const int rows = between(1, 3);
        for (int row = 1; row <= rows; ++row) {
            // A row is either for one article, with a price of its own, or for a whole brand, with
            // a discount and no price. onlySconti tells the second kind.
            const bool onArticle = chance(50);
            // Drawn even when the row turns out to be for a brand. The list must not be empty, so
            // articles() has to come first.
            const QString articolo = V::pick(m_random, m_articleCodes);
            // The agreed price is 80% of the public one: 12.50 gives 1000 / 100, or 10.00. The
            // dates start in the past and end in the future, so each contract is in force on the
            // day of the options.
            m_db.insertRow(
                "ContrattiCF",
                {{"seriale", QStringLiteral("CT") + padded(seriale, 5)},
                 {"rowNum", row},
                 {"flagCF", "C"},
                 {"dataInizio", dateTime(-between(30, 200))},
                 {"dataFine", dateTime(between(60, 365))},
                 {"codiceCF", cliente},
                 {"codiceArticolo", onArticle ? QVariant(articolo) : QVariant()},
                 {"marca", onArticle ? QVariant() : QVariant(V::pick(m_random, V::brands()).codice)},
                 {"prezzo", onArticle ? std::round(m_prices.value(articolo) * 80) / 100 : 0.0},
                 {"sconto1", onArticle ? 0 : between(5, 20)},
                 {"onlySconti", onArticle ? 0 : -1},
                 {"qtaMin", 0},
                 {"_Order1", 1},
                 {"_Order2", row}});
        }
        // Raised after the rows are done, so that the rows of a contract share a serial and are
        // told apart by rowNum.
        ++seriale;
    }
}

void SampleCompanyGenerator::offers() {
    // A fixed number of offers, whatever the options say. The same article may be drawn for more
    // than one.
    for (int number = 1; number <= 30; ++number) {
        const QString articolo = V::pick(m_random, m_articleCodes);
        // Numbers 5, 10 and so on up to 30 are offers by quantity, six in all. They hold 3 and 2
        // in the quantity columns and no price; the others have a price and zero quantities.
        const bool takeThreePayTwo = number % 5 == 0;
        // The offer price is 75% of the public one: 20.00 becomes 15.00. As with the contracts,
        // the dates enclose the day of the options.
        m_db.insertRow("Offerte",
                       {{"rowNum", number},
                        {"codice", QStringLiteral("OF") + padded(number, 3)},
                        {"codiceArticolo", articolo},
                        {"dataInizio", dateTime(-between(1, 15))},
                        {"dataFine", dateTime(between(10, 45))},
                        {"prezzo", takeThreePayTwo ? 0.0 : std::round(m_prices.value(articolo) * 75) / 100},
                        {"qtaPrendi", takeThreePayTwo ? 3 : 0},
                        {"qtaPaghi", takeThreePayTwo ? 2 : 0},
                        {"ordine", number}});
    }
}

// Negative days lie in the past. The time is always midnight: the zeros in the format are not
// pattern letters and are copied as they stand.
QString SampleCompanyGenerator::dateTime(int daysFromToday) const {
    return m_options.today.addDays(daysFromToday).toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}

// The same day without a time, for the columns that hold only a date, such as dataScad and
// giornoDoc.
QString SampleCompanyGenerator::date(int daysFromToday) const {
    return m_options.today.addDays(daysFromToday).toString(QStringLiteral("yyyy-MM-dd"));
}

// Evenly spread between the two ends and rounded to cents, so that the amounts worked out from it
// start from a whole number of cents.
double SampleCompanyGenerator::price(double min, double max) {
    return std::round((min + (max - min) * m_random.generateDouble()) * 100) / 100;
}

// Built as text and not as a number, so that leading zeros stay and the length is always `count`.
// Each digit costs one draw.
QString SampleCompanyGenerator::digits(int count) {
    QString text;
    for (int i = 0; i < count; ++i)
        text += QChar('0' + int(m_random.bounded(10)));
    return text;
}
