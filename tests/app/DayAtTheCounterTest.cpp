#include "app/AppStartup.h"
#include "core/AppPaths.h"
#include "core/DeploymentSettings.h"
#include "core/PrefManager.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "session/DatabaseUpdater.h"
#include "shell/OVMApp.h"
#include "shell/WindowSetup.h"
#include "support/SampleErpProcess.h"
#include "support/TestEnvironment.h"
#include "support/ui/UserDriver.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;

namespace {
// The system's PDF viewer: a file handed to it is only noted.
class PdfViewer : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }
};

// A day's work of a person at the counter, through the application's whole window, against the sample
// ERP server's own process. The figures checked on the server were worked out by hand from the sample
// company of seed 1 (tests/sample/SampleCompanyGenerator.cpp).
class DayAtTheCounterTest : public ::testing::Test {
protected:
    DayAtTheCounterTest()
        : server(QStringLiteral(ORVANE_SAMPLE_ERP),
                 {"--port", "0", "--seed", "1", "--pin", "1234", "--settings", AppPaths::preferencesFile()}) {
        DeploymentSettings::reload();
        AppStartup::install();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    }
    ~DayAtTheCounterTest() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        window.reset();
        Params::close();
        OVMDatabase::resetForTests();
        DatabaseUpdater::resetForTests();
        PrefManager::resetForTests();
    }

    // The application as its entry point opens it: the main window on the splash screen.
    void startApplication() {
        window = std::make_unique<OVMApp>();
        window->resize(1000, 760);
        WindowSetup::prepare(*window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Everything that shows a text the person could read, for a failure's message.
    static std::string shown() {
        QStringList texts;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (QWidget* widget : top->findChildren<QWidget*>()) {
                if (!widget->isVisible())
                    continue;
                if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
                    texts << label->text();
                else if (auto* fitted = qobject_cast<ShrinkToFitLabel*>(widget))
                    texts << fitted->shownText();
                else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                         button && !button->text().isEmpty())
                    texts << QLatin1Char('[') + button->text() + QLatin1Char(']');
            }
        }
        return texts.join(QStringLiteral(" | ")).toStdString();
    }

    // A keyboard-wedge scanner's time between characters.
    static constexpr std::chrono::milliseconds scannerPace{15};

    // A person's time to see what came on the screen and reach for it.
    static constexpr std::chrono::milliseconds reaction{400};

    // Taps an icon button that shows no text.
    static void tapIcon(const QString& objectName) {
        QWidget* icon = nullptr;
        ASSERT_TRUE(processEventsUntil([&] { return (icon = UserDriver::visibleNamed(objectName)); }, 10s))
            << objectName.toStdString() << " is not shown; shown: " << shown();
        processEventsFor(reaction);
        ASSERT_TRUE(processEventsUntil([&] { return (icon = UserDriver::visibleNamed(objectName)); }, 10s));
        UserDriver::click(icon);
    }

    static void see(const QString& text, std::chrono::milliseconds timeout = 10s) {
        QWidget* found = UserDriver::waitUntilVisible(text, timeout);
        ASSERT_NE(found, nullptr) << "\"" << text.toStdString() << "\" is not shown; shown: " << shown();
    }
    static void tap(const QString& text, std::chrono::milliseconds timeout = 10s) {
        ASSERT_NO_FATAL_FAILURE(see(text, timeout));
        // A person finds the text on the screen before the finger lands on it, where it is by then.
        processEventsFor(reaction);
        ASSERT_NO_FATAL_FAILURE(see(text, timeout));
        UserDriver::click(text);
    }

    // What the server received of a kind, once it holds `count` records of it.
    QJsonObject received(const QString& kind, int count) {
        QJsonObject records;
        processEventsUntil(
            [&] {
                records = server.state()[kind].toObject();
                return records.size() >= count;
            },
            30s);
        return records;
    }

    struct Row {
        QString articolo;
        double quantita, prezzo, sconto1;
        bool operator==(const Row&) const = default;
        friend void PrintTo(const Row& row, std::ostream* out) {
            *out << row.articolo.toStdString() << " " << row.quantita << " x " << row.prezzo << " -"
                 << row.sconto1 << "%";
        }
    };
    static QList<Row> rowsOf(const QJsonArray& righe) {
        QList<Row> rows;
        for (const QJsonValue& riga : righe) {
            const QJsonObject row = riga.toObject();
            rows << Row{row["articolo"].toObject()["codice"].toString(), row["quantita"].toDouble(),
                        row["prezzo"].toDouble(), row["sconto1"].toDouble()};
        }
        return rows;
    }

    // Opens the search of the app bar and types the text into it.
    static void search(const QString& text) {
        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("searchAction")));
        processEventsFor(reaction);
        UserDriver::type(text);
    }
    // Scans the code once the hand has reached the scanner.
    static void scan(const QString& code) {
        processEventsFor(reaction);
        UserDriver::scan(code, scannerPace);
    }
    // Taps the value shown in a cell and types the new one into the dialog it opens.
    static void change(const QString& shownValue, const QString& typed) {
        ASSERT_NO_FATAL_FAILURE(tap(shownValue));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Digita valore")));
        UserDriver::type(typed);
        UserDriver::press(Qt::Key_Return);
        ASSERT_TRUE(UserDriver::waitUntilGone(QStringLiteral("Digita valore")));
    }
    static void confirmRow() {
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("CONFERMA")));
        ASSERT_TRUE(UserDriver::waitUntilGone(QStringLiteral("Nuova riga")));
    }

    // An invoice for the customer 00056 "Market da Chiara di Colombo S.a.s." (price list L01, no discount,
    // no contract, pays by transfer): the moka pot 00026 (L01 30,70, VAT 22%) found by a search, three
    // of them; the extension reel 00075 (L01 23,40, VAT 22%) scanned, sold at 20,00; the balsamic
    // vinegar 00013 (L01 3,12, VAT 10%), the catalogue's first article, with 10% off.
    void makeInvoice() {
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Documenti")));
        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("fab")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Fattura immediata")));
        ASSERT_NO_FATAL_FAILURE(search(QStringLiteral("chiara di col")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Market da Chiara di Colombo S.a.s."), 20s));

        ASSERT_NO_FATAL_FAILURE(search(QStringLiteral("moka 28")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Caffettiera moka 28 cm"), 20s));
        ASSERT_NO_FATAL_FAILURE(change(QStringLiteral("1 PZ"), QStringLiteral("3")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("€ 92,10")));
        ASSERT_NO_FATAL_FAILURE(confirmRow());

        ASSERT_NO_FATAL_FAILURE(scan(QStringLiteral("8012345000753")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Prolunga con avvolgicavo nero")));
        ASSERT_NO_FATAL_FAILURE(change(QStringLiteral("€ 23,400"), QStringLiteral("20")));
        ASSERT_NO_FATAL_FAILURE(confirmRow());

        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("closeSearchAction")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Aceto balsamico di Modena IGP 1 kg")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Nuova riga")));
        ASSERT_NO_FATAL_FAILURE(change(QStringLiteral("SC.1"), QStringLiteral("10")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("€ 2,81")));
        ASSERT_NO_FATAL_FAILURE(confirmRow());

        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("RIEPILOGO")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("€ 139,85")));
        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("sendAction")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("INVIA")));

        // The synchroniser uploads it in the background.
        const QJsonObject documenti = received(QStringLiteral("documenti"), 1);
        ASSERT_EQ(documenti.size(), 1);
        const QJsonObject invoice = documenti.begin()->toObject();
        EXPECT_EQ(invoice["ricezioni"].toInt(), 1);
        const QJsonObject dati = invoice["dati"].toObject();
        EXPECT_EQ(dati["tipo"].toString(), "FT");
        // The company's counter of invoices stands at 95.
        EXPECT_EQ(dati["numero"].toInt(), 96);
        EXPECT_EQ(dati["clienteFornitore"].toString(), "00056");
        // The customer's payment, a transfer, with the company's bank B02 that takes it.
        EXPECT_EQ(dati["pagamento"].toString(), "BB30");
        EXPECT_EQ(dati["banca"].toString(), "B02");
        // 3 x 30,70 + 20,00 at 22%, 3,12 less 10% (2,81) at 10%: 114,91 + 22% of 112,10 (24,66)
        // + 10% of 2,81 (0,28).
        EXPECT_DOUBLE_EQ(dati["totaleDoc"].toDouble(), 139.85);
        const QList<Row> rows{{"00026", 3, 30.70, 0}, {"00075", 1, 20, 0}, {"00013", 1, 3.12, 10}};
        EXPECT_EQ(rowsOf(dati["righe"].toArray()), rows);
    }

    // Goes to another area: from the home grid, else through the main drawer.
    static void goTo(const QString& area) {
        processEventsFor(reaction);
        if (UserDriver::visible(QStringLiteral("Menu"))) {
            ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Menu")));
        }
        ASSERT_NO_FATAL_FAILURE(tap(area));
    }

    // A count of shelf C-07 in the main warehouse, each row scanned and its quantity typed on the
    // editor that the scan opens: 5 moka pots 00026, 2 packs of 100 wall plugs 00001 by the pack's own
    // barcode (8112345000019), 4 extension reels 00075.
    void countStock() {
        ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("Rilevazioni")));
        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("fab")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Nuova rilevazione")));
        processEventsFor(reaction);
        UserDriver::type(QStringLiteral("Scaffale C-07"));
        UserDriver::press(Qt::Key_Return);
        ASSERT_TRUE(UserDriver::waitUntilGone(QStringLiteral("Nuova rilevazione")));
        processEventsFor(reaction);
        for (const auto& [code, quantity] :
             {std::pair{"8012345000265", "5"}, {"8112345000019", "2"}, {"8012345000753", "4"}}) {
            SCOPED_TRACE(code);
            // The scanner stays in hand: each code follows at once the Return that confirmed the last
            // quantity, as at a counter.
            UserDriver::scan(QString::fromLatin1(code), scannerPace, UserDriver::Terminator::Return,
                             std::chrono::milliseconds(150));
            ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Digita la quantità")));
            processEventsFor(reaction);
            UserDriver::type(QString::fromLatin1(quantity));
            UserDriver::press(Qt::Key_Return);
        }
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("3 rilevazioni")));
        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("sendAction")));

        const QJsonObject rilevazioni = received(QStringLiteral("rilevazioni"), 1);
        ASSERT_EQ(rilevazioni.size(), 1);
        const QJsonObject count = rilevazioni.begin()->toObject();
        EXPECT_EQ(count["ricezioni"].toInt(), 1);
        EXPECT_EQ(count["dati"]["descrizione"].toString(), "Scaffale C-07");
        EXPECT_EQ(count["dati"]["magazzino"].toString(), "01");
        QStringList rows;
        for (const QJsonValue& riga : count["dati"]["righe"].toArray())
            rows << QStringLiteral("%1 %2: %3 x %4 = %5")
                        .arg(riga["articolo"].toString(), riga["barcode"].toString())
                        .arg(riga["qtaUnitaria"].toDouble())
                        .arg(riga["qtaConf"].toDouble())
                        .arg(riga["quantita"].toDouble());
        EXPECT_EQ(rows, (QStringList{"00026 8012345000265: 5 x 1 = 5", "00001 8112345000019: 2 x 100 = 200",
                                     "00075 8012345000753: 4 x 1 = 4"}));
    }

    // The transport document 101/B for the customer 00001 "Ferraro & Greco S.r.l." (the sample server's
    // first verification): of its five lines, the ground coffee 00028 in the lots L261567, L265685 and
    // LOT.2024 (printed with a dot), three each, and the demolition hammer 00029 with the serial numbers
    // SN0089621400 and SN3332789013 are counted by scanning the article and then each piece's lot or
    // serial number.
    void checkGoods() {
        ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("Verifiche documenti")));
        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("fab")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Ferraro & Greco S.r.l.")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("PRELEVA")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Ferraro & Greco S.r.l.")));
        ASSERT_NO_FATAL_FAILURE(scan(QStringLiteral("8012345000289")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("DETTAGLIO LOTTI")));
        for (const char* lot : {"L261567", "L261567", "L261567", "L265685", "L265685", "L265685", "LOT.2024",
                                "LOT.2024", "LOT.2024"})
            ASSERT_NO_FATAL_FAILURE(scan(QString::fromLatin1(lot)));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Verificato")));
        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("editorClose")));
        ASSERT_TRUE(UserDriver::waitUntilGone(QStringLiteral("DETTAGLIO LOTTI")));
        ASSERT_NO_FATAL_FAILURE(scan(QStringLiteral("8012345000296")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("DETTAGLIO LOTTI")));
        for (const char* serial : {"SN0089621400", "SN3332789013"})
            ASSERT_NO_FATAL_FAILURE(scan(QString::fromLatin1(serial)));
        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("editorClose")));
        ASSERT_TRUE(UserDriver::waitUntilGone(QStringLiteral("DETTAGLIO LOTTI")));
        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("sendAction")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Conferma Verifica")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("COLLI")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Colli")));
        processEventsFor(reaction);
        UserDriver::type(QStringLiteral("2"));
        UserDriver::press(Qt::Key_Return);
        ASSERT_TRUE(UserDriver::waitUntilGone(QStringLiteral("Colli")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("INVIA")));
        ASSERT_NO_FATAL_FAILURE(
            see(QStringLiteral("Non sono stati verificati tutti gli articoli. Confermi?")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("CONFERMA")));

        const QJsonObject verifiche = received(QStringLiteral("verifiche"), 1);
        ASSERT_EQ(verifiche.size(), 1);
        const QJsonObject verifica = verifiche.begin()->toObject();
        EXPECT_EQ(verifica["ricezioni"].toInt(), 1);
        const QJsonObject dati = verifica["dati"].toObject();
        EXPECT_EQ(dati["numeroDoc"].toInt(), 101);
        EXPECT_EQ(dati["colli"].toInt(), 2);
        QStringList lines, lots;
        for (const QJsonValue& line : dati["detail"].toArray())
            lines << QStringLiteral("%1 %2: %3 of %4")
                         .arg(line["articolo"].toString(), line["stato"].toString())
                         .arg(line["qtaRilevata"].toDouble())
                         .arg(line["quantita"].toDouble());
        for (const QJsonValue& lot : dati["lotti"].toArray())
            lots << QStringLiteral("%1: %2 of %3")
                        .arg(lot["lottoSeriale"].toString())
                        .arg(lot["qtaRilevata"].toDouble())
                        .arg(lot["quantita"].toDouble());
        lines.sort();
        lots.sort();
        // Checked ("V") the two counted lines, with differences ("D") the three left.
        EXPECT_EQ(lines, (QStringList{"00010 D: 0 of 2", "00016 D: 0 of 3", "00028 V: 9 of 9",
                                      "00029 V: 2 of 2", "00034 D: 0 of 6"}));
        EXPECT_EQ(lots, (QStringList{"L261567: 3 of 3", "L265685: 3 of 3", "LOT.2024: 3 of 3",
                                     "SN0089621400: 1 of 1", "SN3332789013: 1 of 1"}));
    }

    // A cash-in in cash from the customer 00004 "Minimarket da Mario di De Luca S.a.s." of both its open
    // items, the two instalments of the invoice SC00000041: the first of 129,38 partly paid, 58,22 still
    // open; the second of 129,37 open in full.
    void collectCash() {
        ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("Clienti")));
        ASSERT_NO_FATAL_FAILURE(search(QStringLiteral("mario di de luca")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Minimarket da Mario di De Luca S.a.s."), 20s));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Estratto conto")));
        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("menuAction")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Seleziona scadenze")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Incassato")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("€ 58,22")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("€ 129,37")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("€ -187,59")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("CONFERMA")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Conferma Incasso")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("CONFERMA")));

        const QJsonObject incassi = received(QStringLiteral("incassi"), 1);
        ASSERT_EQ(incassi.size(), 1);
        const QJsonObject incasso = incassi.begin()->toObject();
        EXPECT_EQ(incasso["ricezioni"].toInt(), 1);
        EXPECT_EQ(incasso["dati"]["clienteFornitore"].toString(), "00004");
        // All of it in cash, the company's first register.
        EXPECT_DOUBLE_EQ(incasso["dati"]["importoCassa1"].toDouble(), 187.59);
        const QJsonObject scadenze = server.state()["scadenze"].toObject();
        const auto item = [&scadenze](const char* key) {
            const QJsonObject settled = scadenze[QLatin1String(key)].toObject();
            return QStringLiteral("%1 of %2, %3 open")
                .arg(settled["saldato"].toDouble())
                .arg(settled["importo"].toDouble())
                .arg(settled["residuo"].toDouble());
        };
        // Customers' items are collected with the sign turned.
        EXPECT_EQ(item("SC00000041/1"), "-58.22 of 129.38, 0 open");
        EXPECT_EQ(item("SC00000041/2"), "-129.37 of 129.37, 0 open");
        EXPECT_EQ(scadenze.size(), 2);
    }

    // The same customer moved from "Via San Francesco 144" to "Via Roma 12", in the same town.
    void changeAddress() {
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Scheda")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("MODIFICA")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("INDIRIZZO")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("COMUNE")));
        processEventsFor(reaction);
        UserDriver::press(Qt::Key_A, Qt::ControlModifier);
        UserDriver::type(QStringLiteral("Via Roma 12"));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("COMUNE")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("OK")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Via Roma 12\n25121 - Brescia (BS)")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("CONFERMA")));

        const QJsonObject parties = received(QStringLiteral("clientiFornitori"), 1);
        ASSERT_EQ(parties.keys(), QStringList{"C00004"});
        EXPECT_EQ(parties["C00004"]["ricezioni"].toInt(), 1);
        const QJsonObject party = parties["C00004"]["dati"].toObject();
        EXPECT_EQ(party["indirizzo"].toString(), "Via Roma 12");
        EXPECT_EQ(party["cap"].toString(), "25121");
        EXPECT_EQ(party["comune"].toString(), "Brescia");
        EXPECT_EQ(party["provincia"].toString(), "BS");
        // The rest as the company has it.
        EXPECT_EQ(party["ragSociale"].toString(), "Minimarket da Mario di De Luca S.a.s.");
        EXPECT_EQ(party["pagamento"].toString(), "RB6090");
    }

    // Turns a switch of the list's filter drawer on or off (it has no text: it sits beside its title).
    static void flip(const QString& key) {
        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("switch:") + key));
    }
    // Opens the list's filter drawer, turns the switches of `off` off and those of `on` on, and closes it.
    static void filterList(const QStringList& off, const QStringList& on) {
        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("filterAction")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Filtri aggiuntivi")));
        for (const QStringList& keys : {off, on})
            for (const QString& key : keys)
                ASSERT_NO_FATAL_FAILURE(flip(key));
        processEventsFor(reaction);
        UserDriver::press(Qt::Key_Escape);
        ASSERT_TRUE(UserDriver::waitUntilGone(QStringLiteral("Filtri aggiuntivi")));
    }

    // The text of a printout made as a PDF in the application's temporary folder, once the print has
    // ended; its lines as the page lays them out, blanks between columns made single.
    QStringList printedLines(const QString& kind) {
        const QString pdf = QDir(AppPaths::tempDir()).filePath(QStringLiteral("print_%1.pdf").arg(kind));
        EXPECT_TRUE(processEventsUntil(
            [&] { return QFileInfo::exists(pdf) && !UserDriver::visible(QStringLiteral("Stampa in corso")); },
            120s))
            << "no PDF " << pdf.toStdString() << "; shown: " << shown();
        QFile file(pdf);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        EXPECT_TRUE(file.read(5).startsWith("%PDF-")) << "not a PDF";
        // Where the system has a viewer, the PDF is handed to it; where it has none, the user is told
        // where the PDF was saved.
        for (const QUrl& url : std::as_const(viewer.opened))
            EXPECT_EQ(url, QUrl::fromLocalFile(pdf));
        if (viewer.opened.isEmpty()) {
            const QString saved = QStringLiteral("PDF salvato in ") + QDir::toNativeSeparators(pdf);
            EXPECT_NE(UserDriver::waitUntilVisible(saved), nullptr)
                << "\"" << saved.toStdString() << "\" is not shown; shown: " << shown();
            processEventsFor(reaction);
            UserDriver::click(QStringLiteral("CHIUDI"));
            EXPECT_TRUE(UserDriver::waitUntilGone(saved)) << shown();
        }
        viewer.opened.clear();
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(pdftotext.waitForFinished(60000)) << "pdftotext did not end";
        QStringList lines;
        for (const QString& line :
             QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (const QString simple = line.simplified(); !simple.isEmpty())
                lines << simple;
        return lines;
    }
    // Whether one line of the printout holds all the texts, in this order.
    static bool printedInOrder(const QStringList& lines, const QStringList& texts) {
        QStringList pattern;
        for (const QString& text : texts)
            pattern << QRegularExpression::escape(text);
        const QRegularExpression line(pattern.join(QStringLiteral(".*")));
        return std::any_of(lines.begin(), lines.end(),
                           [&](const QString& printed) { return line.match(printed).hasMatch(); });
    }

    // The main printer set to PDF once on the settings page; the invoice, sent and so out of the
    // documents shown at first, found again with the "Inviati" filter and printed from its RIEPILOGO
    // page.
    void printInvoice() {
        // From the customer's page, back to the list of customers.
        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("backButton")));
        // The drawer's last items lie below the window's edge; the home grid shows them all.
        ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("Home")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Impostazioni")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Stampante")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Tipo stampante")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("PDF")));
        ASSERT_TRUE(UserDriver::waitUntilGone(QStringLiteral("Tipo stampante")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("PDF")));
        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("backButton")));

        ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("Documenti")));
        ASSERT_NO_FATAL_FAILURE(filterList({}, {QStringLiteral("stato_S")}));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Market da Chiara di Colombo S.a.s."), 20s));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("RIEPILOGO")));
        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("printAction")));
        const QStringList invoice = printedLines(QStringLiteral("Doc"));
        const auto printed = [&invoice](const QStringList& texts) {
            EXPECT_TRUE(printedInOrder(invoice, texts))
                << texts.join(QStringLiteral(" ... ")).toStdString() << " not printed; printed:\n"
                << invoice.join(QLatin1Char('\n')).toStdString();
        };
        printed({"Market da Chiara di Colombo S.a.s."});
        printed({"Fattura immediata", "96", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))});
        // Each row: quantity and unit, price, discount, amount before VAT and VAT code.
        printed({"Caffettiera moka 28 cm", "3 PZ", "30,700", "92,10", "22"});
        printed({"Prolunga con avvolgicavo nero", "1 PZ", "20,000", "20,00", "22"});
        printed({"Aceto balsamico di Modena IGP 1 kg", "1 PZ", "3,120", "10%", "2,81", "10"});
        // The VAT of each rate, and the whole.
        printed({"22", "Aliquota ordinaria 22%", "112,10", "24,66"});
        printed({"10", "Aliquota ridotta 10%", "2,81", "0,28"});
        printed({"114,91", "24,94"});
        printed({"Totale", "139,85"});

        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("backButton")));
    }

    // Picks a record for a row of the list's filter drawer, on the selection page the row opens.
    static void pickFilter(const QString& row, const QString& record) {
        if (!UserDriver::visible(QStringLiteral("Filtri aggiuntivi"))) {
            ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("filterAction")));
        }
        ASSERT_NO_FATAL_FAILURE(tap(row));
        ASSERT_NO_FATAL_FAILURE(tap(record, 20s));
        ASSERT_TRUE(
            processEventsUntil([] { return !UserDriver::visibleNamed(QStringLiteral("selectPage")); }));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Filtri aggiuntivi")));
    }

    // The stock list of the brand "Solmareno" (SP) on the shelf B-02, printed from the catalogue's
    // menu with the catalogue's filters. Articles stand on the shelf of their number: aisle A to D by the
    // number modulo 4, shelf 1 to 10 by the number modulo 10, so B-02 holds the numbers 1, 21, 41, ...;
    // of those the seed-1 company gives SP four, each with its stock in the main warehouse 01. The day's
    // invoice and count touched none of them, and neither moves a stock figure on the device: an invoice
    // once sent no longer counts against the downloaded balances, and a count only reaches the server.
    void printStockList() {
        ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("Articoli")));
        ASSERT_NO_FATAL_FAILURE(pickFilter(QStringLiteral("Marca"), QStringLiteral("Solmareno")));
        ASSERT_NO_FATAL_FAILURE(
            pickFilter(QStringLiteral("Posizione"), QStringLiteral("Corsia B, scaffale 2")));
        processEventsFor(reaction);
        UserDriver::press(Qt::Key_Escape);
        ASSERT_TRUE(UserDriver::waitUntilGone(QStringLiteral("Filtri aggiuntivi")));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Tonno all'olio di oliva 1 kg Solmareno"), 20s));
        ASSERT_NO_FATAL_FAILURE(tapIcon(QStringLiteral("menuAction")));
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Stampa inventario")));
        const QStringList list = printedLines(QStringLiteral("InventarioArticoli"));
        const std::string printout = list.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(list.contains(QStringLiteral("Inventario Articoli"))) << printout;
        EXPECT_TRUE(list.contains(QStringLiteral("Demo S.r.l."))) << printout;
        EXPECT_TRUE(printedInOrder(
            list, {"del " + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + " "}))
            << printout;
        // The device's agent.
        EXPECT_TRUE(list.contains(QStringLiteral("Marco Colombo"))) << printout;
        EXPECT_TRUE(list.contains(QStringLiteral("Codice Descrizione Giacenza"))) << printout;
        // One line per article, by description, with two decimals of quantity; nothing else of the
        // company.
        QStringList rows;
        std::copy_if(list.begin(), list.end(), std::back_inserter(rows), [](const QString& line) {
            return QRegularExpression(QStringLiteral("^\\d{5} ")).match(line).hasMatch();
        });
        EXPECT_EQ(rows, (QStringList{"01761 Aceto balsamico di Modena IGP 750 ml 228,00",
                                     "01361 Passata di pomodoro confezione famiglia Solmareno 94,00",
                                     "01221 Pasta di semola spaghetti 1 l 106,00",
                                     "00681 Tonno all'olio di oliva 1 kg Solmareno 232,00"}))
            << printout;
        // 228 + 94 + 106 + 232.
        EXPECT_TRUE(list.contains(QStringLiteral("Totale 660,00"))) << printout;
    }

    // The application closed and started again on the same data: the company opens with its PIN and
    // nothing is sent again.
    void restart() {
        // As the window system's close button does.
        static_cast<QWidget*>(window.get())->close();
        window.reset();
        processEventsFor(reaction);
        ASSERT_NO_FATAL_FAILURE(startApplication());
        ASSERT_NO_FATAL_FAILURE(openDemo());
        // The lists show each record among the sent ones only.
        ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("Documenti")));
        ASSERT_NO_FATAL_FAILURE(
            filterList({QStringLiteral("stato_N"), QStringLiteral("stato_T")}, {QStringLiteral("stato_S")}));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Market da Chiara di Colombo S.a.s."), 20s));
        ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("Rilevazioni")));
        ASSERT_NO_FATAL_FAILURE(
            filterList({QStringLiteral("stato_N"), QStringLiteral("stato_T")}, {QStringLiteral("stato_S")}));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Scaffale C-07"), 20s));
        // The verification went with differences: three lines were not counted.
        ASSERT_NO_FATAL_FAILURE(goTo(QStringLiteral("Verifiche documenti")));
        ASSERT_NO_FATAL_FAILURE(filterList({QStringLiteral("stato_O")}, {QStringLiteral("stato_P")}));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Ferraro & Greco S.r.l."), 20s));
        // The synchroniser has had its start-up round by now.
        processEventsFor(5s);
        const QJsonObject state = server.state();
        for (const char* kind : {"documenti", "rilevazioni", "verifiche", "incassi", "clientiFornitori"}) {
            SCOPED_TRACE(kind);
            const QJsonObject records = state[QLatin1String(kind)].toObject();
            EXPECT_EQ(records.size(), 1);
            for (const QJsonValue& record : records)
                EXPECT_EQ(record["ricezioni"].toInt(), 1);
        }
    }

    // Chooses "Demo" and types its PIN; the first opening downloads the company.
    void openDemo() {
        ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("Demo"), 20s));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("1"), 60s));
        for (const QString digit : {"1", "2", "3", "4"})
            ASSERT_NO_FATAL_FAILURE(tap(digit));
        ASSERT_NO_FATAL_FAILURE(see(QStringLiteral("Documenti"), 20s));
    }

    PdfViewer viewer;
    SampleErpProcess server;
    std::unique_ptr<OVMApp> window;
};
} // namespace

TEST_F(DayAtTheCounterTest, ADayOfSalesCountsAndCashInsReachesTheServerOnce) {
    ASSERT_NE(server.port(), 0) << server.output().toStdString();
    ASSERT_NO_FATAL_FAILURE(startApplication());

    ASSERT_NO_FATAL_FAILURE(openDemo());
    ASSERT_NO_FATAL_FAILURE(makeInvoice());
    ASSERT_NO_FATAL_FAILURE(countStock());
    ASSERT_NO_FATAL_FAILURE(checkGoods());
    ASSERT_NO_FATAL_FAILURE(collectCash());
    ASSERT_NO_FATAL_FAILURE(changeAddress());
    ASSERT_NO_FATAL_FAILURE(printInvoice());
    ASSERT_NO_FATAL_FAILURE(printStockList());
    ASSERT_NO_FATAL_FAILURE(restart());
}

#include "DayAtTheCounterTest.moc"
