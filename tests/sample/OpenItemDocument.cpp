/*
 * Makes up invoice lines for open items, so that each can be shown as a full document whose total
 * matches the item's. The constructor loads the priced articles once, by price list, and later
 * calls only read them. all() groups the instalments by serial and hands each group to document(),
 * which gets its lines from lines(), totals them with totalWithVat() and writes them out through
 * rowJson(). Money is counted in whole cents and turned into euros only for the JSON.
 */
#include "OpenItemDocument.h"

#include "data/DbExecutor.h"

#include <QJsonArray>
#include <QMap>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

namespace {
const QString fornitore = QStringLiteral("F");

// Rounds instead of truncating: 19.99 * 100 is slightly below 1999 in a double and would otherwise
// lose a cent.
qint64 cents(const QVariant& amount) {
    return std::llround(amount.toDouble() * 100);
}

double euros(qint64 cents) {
    return double(cents) / 100;
}

// Stored as "yyyy-MM-dd 00:00:00"; the server sends ISO date-times.
QString isoDateTime(const QVariant& stored) {
    return stored.toString().replace(QLatin1Char(' '), QLatin1Char('T'));
}

QJsonValue orNull(const QVariant& value) {
    return value.isNull() ? QJsonValue() : QJsonValue(value.toString());
}
} // namespace

// lines() relies on the order made here: it takes the last article of a list as the dearest.
// Ordering by code first and then sorting stably fixes the place of articles with equal gross
// prices, so a random index finds the same article on each run.
OpenItemDocument::OpenItemDocument(DbExecutor& db, quint32 seed) : m_db(db), m_seed(seed) {
    const auto rows = m_db.select(QStringLiteral(
        "SELECT P.listino, A.codice, A.descrizione, A.codStrutturato, A.unitaMisura, A.lottoTipo, "
        "A.codiceIVA, I.descrizione AS ivaDescrizione, I.repCassa, I.percentuale, P.prezzo "
        "FROM Articoli A JOIN ListiniPrezzi P ON P.codiceArticolo = A.codice "
        "JOIN CodiciIVA I ON I.codice = A.codiceIVA WHERE P.prezzo > 0 ORDER BY P.listino, A.codice"));
    for (const auto& row : rows)
        m_articles[row.value(QStringLiteral("listino")).toString()].append(Article{
            row.value(QStringLiteral("codice")).toString(),
            row.value(QStringLiteral("descrizione")).toString(),
            row.value(QStringLiteral("codStrutturato")).toString(),
            row.value(QStringLiteral("unitaMisura")).toString(),
            row.value(QStringLiteral("lottoTipo")).toString(),
            row.value(QStringLiteral("codiceIVA")).toString(),
            row.value(QStringLiteral("ivaDescrizione")).toString(),
            row.value(QStringLiteral("repCassa")).toString(),
            row.value(QStringLiteral("percentuale")).toInt(), cents(row.value(QStringLiteral("prezzo")))});
    for (auto& list : m_articles)
        std::stable_sort(list.begin(), list.end(),
                         [](const Article& a, const Article& b) { return a.gross() < b.gross(); });
}

// Each list in the map is made by appending a row to it, so document() gets at least one
// instalment. The inner join drops items whose party is not found; bank, payment and document type
// may be missing. Ordering by numeroScad puts the lowest instalment first, and that is the one the
// header fields are read from.
QHash<QString, QJsonObject> OpenItemDocument::all() const {
    QMap<QString, QList<QVariantMap>> instalments;
    for (const auto& row : m_db.select(QStringLiteral(
             "SELECT S.*, C.ragSociale, C.codStrutturato, C.indirizzo, C.cap, C.comune, C.provincia, "
             "C.listino, C.banca, B.descrizione AS bancaDescrizione, P.descrizione AS pagamentoDescrizione, "
             "T.descrizione AS tipoDocDescrizione, T.keyProg "
             "FROM Scadenze S JOIN ClientiFornitori C ON C.flagCF = S.flagCF AND C.codice = "
             "S.clienteFornitore "
             "LEFT JOIN Banche B ON B.codice = C.banca LEFT JOIN Pagamenti P ON P.codice = S.pagamento "
             "LEFT JOIN TipiDoc T ON T.codice = S.tipoDoc ORDER BY S.serialeScad, S.numeroScad")))
        instalments[row.value(QStringLiteral("serialeScad")).toString()].append(row);
    QHash<QString, QJsonObject> documents;
    for (auto it = instalments.cbegin(); it != instalments.cend(); ++it)
        documents.insert(it.key(), document(it.key(), it.value()));
    return documents;
}

// A confirmed, sent document held for viewing only (id -2), with the descriptions a document carries.
QJsonObject OpenItemDocument::document(const QString& seriale, const QList<QVariantMap>& instalments) const {
    const QVariantMap& item = instalments.first();
    const auto text = [&item](const char* key) {
        return item.value(QLatin1String(key)).toString();
    };
    const bool purchase = text("flagCF") == fornitore;
    const QString listino = text("listino");
    const qint64 totale = cents(item.value(QStringLiteral("totaleDoc")));
    const QList<Line> found = lines(seriale, listino, totale);

    QJsonArray rows;
    QMap<QString, qint64> imponibili;
    for (int i = 0; i < found.size(); ++i) {
        rows.append(rowJson(i + 1, found.at(i), listino));
        imponibili[found.at(i).article->codiceIVA] += found.at(i).quantita * found.at(i).prezzo;
    }
    int halves = 0;
    // The figures below come from the lines and not from the open item, so they agree with the
    // rows even where lines() ends a cent away. The tax is the difference between total and net,
    // which makes the three add up exactly. The count of halves is not needed here.
    const qint64 totaleRighe = totalWithVat(found, halves);
    qint64 imponibile = 0;
    for (const qint64 amount : imponibili)
        imponibile += amount;
    const QString tipoDocDescrizione =
        item.value(QStringLiteral("tipoDocDescrizione")).isNull()
            ? (purchase ? QStringLiteral("Fattura di acquisto") : QStringLiteral("Fattura"))
            : text("tipoDocDescrizione");
    return {{"id", -2},
            {"guid", QStringLiteral("DOC-") + seriale},
            {"tipoDoc", text("tipoDoc")},
            {"tipoDocDescrizione", tipoDocDescrizione},
            {"keyProg", orNull(item.value(QStringLiteral("keyProg")))},
            {"dataDoc", isoDateTime(item.value(QStringLiteral("dataDoc")))},
            {"serieDoc", text("serieDoc")},
            {"numeroDoc", item.value(QStringLiteral("numeroDoc")).toDouble()},
            {"clienteFornitoreKey", text("flagCF") + text("clienteFornitore")},
            {"clienteFornitoreDescrizione", text("ragSociale")},
            {"clienteFornitoreCodStrutturato", text("codStrutturato")},
            {"clienteFornitoreIndirizzo", text("indirizzo")},
            {"clienteFornitoreCAP", text("cap")},
            {"clienteFornitoreComune", text("comune")},
            {"clienteFornitoreProvincia", text("provincia")},
            {"pagamento", text("pagamento")},
            {"pagamentoDescrizione", text("pagamentoDescrizione")},
            {"banca", orNull(item.value(QStringLiteral("banca")))},
            {"bancaDescrizione", text("bancaDescrizione")},
            {"listino", listino},
            {"magazzino", "01"},
            {"causaleMag", purchase ? "CAR" : "VEN"},
            {"causaleMagDescrizione", purchase ? "Carico da fornitore" : "Vendita"},
            {"causaleMagTipoMov", purchase ? "C" : "S"},
            {"flagConfermato", true},
            {"flagInviato", -1},
            {"flagLordo", false},
            {"flagExtra", false},
            {"flagTrasporto", false},
            {"flagSendMail", false},
            {"flagSendWhatsApp", false},
            {"imponibile", euros(imponibile)},
            {"imposta", euros(totaleRighe - imponibile)},
            {"totaleDoc", euros(totaleRighe)},
            {"acconto", 0},
            {"abbuono", 0},
            {"residuo", euros(totaleRighe)},
            {"cnt", rows.size()},
            {"rows", rows}};
}

// Lines at list price with whole quantities take part of the total; one more piece takes the rest, its
// price worked out so that the total with VAT is the open item's to the cent. A total the VAT codes at
// hand cannot reach (their VAT skips a cent) is tried again with other lines; should every try miss,
// the nearest total, a cent away, is taken.
QList<OpenItemDocument::Line> OpenItemDocument::lines(const QString& seriale, const QString& listino,
                                                      qint64 totale) const {
    // The copy shares its storage with m_articles, so the article pointers in the returned lines
    // outlive this call; they hold until m_articles changes.
    const QList<Article>& articles = m_articles.value(listino);
    if (articles.isEmpty())
        return {};
    QList<Line> best;
    qint64 bestGap = -1;
    for (quint32 attempt = 0; attempt < 16; ++attempt) {
        // The attempt is part of the seed, so each try makes its own draws and can still be
        // repeated.
        QRandomGenerator random({m_seed, quint32(qHash(seriale)), attempt});
        const auto pick = [&articles, &random] {
            return &articles.at(int(random.bounded(quint32(articles.size()))));
        };
        const int counted = int(random.bounded(1, 5));
        // The closing piece is meant to take 15 to 39 percent of the total, but no more than the
        // dearest article's gross price. For a total of 100000 cents, a draw of 20 and a dearest
        // gross price of 15000, last is 15000 and 85000 is left for the counted lines.
        const qint64 last = std::min(totale * random.bounded(15, 40) / 100, articles.last().gross());
        qint64 budget = totale - last;
        QList<Line> found;
        for (int tries = 0; found.size() < counted && tries < 80; ++tries) {
            const Article* article = pick();
            const qint64 share = budget / (counted - found.size());
            // Neither dearer than its share nor so cheap that its share takes hundreds of pieces.
            if (article->gross() > share || article->gross() * 200 < share ||
                std::any_of(found.begin(), found.end(),
                            [article](const Line& l) { return l.article == article; }))
                continue;
            // Between 1 and 200, by the two limits above: a share of 10000 and a gross price of
            // 3000 give 3 pieces, and 9000 leaves the budget.
            const qint64 quantita = share / article->gross();
            found.append(Line{article, quantita, article->prezzo});
            budget -= quantita * article->gross();
        }
        int halves = 0;
        // Measured with totalWithVat() and not taken from the budget, because VAT is rounded there
        // once per code and can differ from the sum of gross prices per piece.
        const qint64 rest = totale - totalWithVat(found, halves);
        // The piece whose list price with VAT is nearest the rest, of each VAT code: a total one code's
        // VAT skips may be reached with another's.
        QMap<QString, const Article*> closers;
        for (const Article& article : articles) {
            const Article*& nearest = closers[article.codiceIVA];
            if (!nearest || std::abs(article.gross() - rest) < std::abs(nearest->gross() - rest))
                nearest = &article;
        }
        QList<const Article*> closing = closers.values();
        std::sort(closing.begin(), closing.end(), [rest](const Article* a, const Article* b) {
            return std::abs(a->gross() - rest) < std::abs(b->gross() - rest);
        });
        for (const Article* closer : closing) {
            // Takes the VAT off: a rest of 12200 at 22 percent gives 10000. Trying 3 cents either
            // way covers what the roundings shift, and the floor of 1 keeps the price above zero.
            const qint64 estimate = rest * 100 / (100 + closer->aliquota);
            for (qint64 prezzo = std::max<qint64>(1, estimate - 3); prezzo <= estimate + 3; ++prezzo) {
                QList<Line> candidate = found;
                candidate.append(Line{closer, 1, prezzo});
                halves = 0;
                const qint64 gap = std::abs(totalWithVat(candidate, halves) - totale);
                // A candidate with VAT of exactly half a cent is refused, as its total would
                // depend on the rounding rule. bestGap is -1 until the first candidate is
                // accepted.
                if (halves == 0 && (bestGap < 0 || gap < bestGap)) {
                    best = candidate;
                    bestGap = gap;
                }
                if (bestGap == 0)
                    return best;
            }
        }
    }
    return best;
}

// Adds up the net amounts by VAT code and rounds the tax once per code, halves upwards. Two lines
// of 102 cents at 22 percent make 204 * 22 = 4488, so 45 cents of tax; rounded line by line they
// would give 22 each, 44 in all. halves is added to and not reset, so a caller that reads it has
// to set it to 0 first.
qint64 OpenItemDocument::totalWithVat(const QList<Line>& lines, int& halves) {
    QMap<QString, std::pair<qint64, int>> codes; // amount and rate by VAT code
    for (const Line& line : lines) {
        auto& [amount, aliquota] = codes[line.article->codiceIVA];
        amount += line.quantita * line.prezzo;
        aliquota = line.article->aliquota;
    }
    qint64 total = 0;
    for (const auto& [amount, aliquota] : codes) {
        halves += amount * aliquota % 100 == 50 ? 1 : 0;
        total += amount + (amount * aliquota + 50) / 100;
    }
    return total;
}

// The idDoc of -2 is the id that document() gives to the whole. The line total is without VAT, so
// the rows add up to the document's imponibile.
QJsonObject OpenItemDocument::rowJson(int number, const Line& line, const QString& listino) {
    const Article& article = *line.article;
    return {{"id", number},
            {"idDoc", -2},
            {"articolo", article.codice},
            {"articoloCodStrutturato", article.codStrutturato},
            {"articoloLottoTipo", article.lottoTipo},
            {"descrizione", article.descrizione},
            {"unitaMisura", article.unitaMisura},
            {"quantita", double(line.quantita)},
            {"prezzo", euros(line.prezzo)},
            {"prezzoScontato", euros(line.prezzo)},
            {"totaleRiga", euros(line.quantita * line.prezzo)},
            {"sconto1", 0},
            {"sconto2", 0},
            {"sconto3", 0},
            {"codiceIVA", article.codiceIVA},
            {"percentualeIVA", article.aliquota},
            {"codiceIVADescrizione", article.ivaDescrizione},
            {"codiceIVARepCassa", article.repCassa},
            {"listino", listino},
            {"tipoPrezzo", ""},
            {"fattoreConv", 1},
            {"flagConf", false},
            {"flagReso", false},
            {"prezzoRif", 0},
            {"note", ""}};
}
