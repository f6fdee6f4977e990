/*
 * Runs a sample ERP server as a console program, from the command line to the end of the event
 * loop. The options are checked before the server is built, so a bad value ends the program before
 * it listens. The server then supplies the real port and PIN, which go into the settings file, if
 * one was asked for, and onto standard output. Errors thrown on the way are printed on standard
 * error and give exit code 1, while a termination signal quits the event loop, so that both ways
 * out run the destructors.
 */
#include "RequestLog.h"
#include "SampleErpServer.h"
#include "TerminationSignals.h"
#include "core/Company.h"
#include "core/CompanyList.h"
#include "core/PreferenceStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {
// Reads an option as a decimal number from 0 to `max`. Text that is empty, negative, not a number
// or too large for `unsigned int` leaves `ok` false and is refused like a value above `max`. The
// message repeats the text as typed.
unsigned int number(const QCommandLineParser& parser, const QString& option, unsigned int max) {
    bool ok = false;
    const unsigned int value = parser.value(option).toUInt(&ok);
    if (!ok || value > max)
        throw std::invalid_argument(
            QStringLiteral("Valore non valido per --%1: %2").arg(option, parser.value(option)).toStdString());
    return value;
}

SampleErpServer::Options options(const QCommandLineParser& parser) {
    SampleErpServer::Options options;
    // The limit makes the cast lossless: without it 70000 would become port 4464. Zero passes and
    // asks for a free port.
    options.port = quint16(number(parser, QStringLiteral("port"), 65535));
    options.seed = number(parser, QStringLiteral("seed"), 0xFFFFFFFFu);
    // Article codes have five digits.
    options.articoli = int(number(parser, QStringLiteral("articoli"), 99999));
    // `number` checks only the upper limit, so zero has to be refused here.
    if (options.articoli < 1)
        throw std::invalid_argument("Servono almeno un articolo (--articoli)");
    options.pin = parser.value(QStringLiteral("pin"));
    // An omitted PIN and an empty one are treated alike: a number from 0 to 9999 is drawn and
    // padded with zeros, so 42 gives "0042".
    if (options.pin.isEmpty())
        options.pin =
            QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000), 4, 10, QLatin1Char('0'));
    if (!QRegularExpression(QStringLiteral("^[0-9]{4}$")).match(options.pin).hasMatch())
        throw std::invalid_argument("Il PIN deve avere quattro cifre (--pin)");
    return options;
}

// The application's preferences with the one company "Demo", reached directly on this server, and the
// maker's lines of a deployment, so that the settings page has its "Informazioni su" row.
void writeAppSettings(const QString& fileName, const QString& host) {
    // The folder may not exist yet, as with a fresh test directory, so it is made before the store
    // opens the file.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    CompanyList companies;
    companies.items = QList<Company>{Company::forMobile(QStringLiteral("Demo"), host, QString())};
    const QList<std::pair<QString, QString>> values = {
        {"companies_list",
         QString::fromUtf8(QJsonDocument(companies.toJson()).toJson(QJsonDocument::Compact))},
        {"deployment/makerName", "Software di esempio S.r.l."},
        {"deployment/makerWebAddress", "https://www.example.com"},
        {"deployment/makerEmail", "info@example.com"}};
    PreferenceStore store(fileName);
    for (const auto& [key, value] : values)
        if (!store.write(key, value))
            throw std::runtime_error(QStringLiteral("Impossibile scrivere %1").arg(fileName).toStdString());
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-sample-erp"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Server ERP di esempio per Orvane Mobile: un'azienda generata, su 127.0.0.1.\n"
        "GET /_state restituisce quanto ricevuto finora, per tipo e chiave, col numero di ricezioni:\n"
        "  {\"<tipo>\": {\"<chiave>\": {\"ricezioni\": n, \"dati\": record}}, ...,\n"
        "   \"scadenze\": {\"<serialeScad>/<numeroScad>\": {\"clienteFornitore\", \"importo\", \"saldato\", "
        "\"residuo\"}}}\n"
        "  documenti, rilevazioni, incassi, turni, verifiche: per guid, il record della prima ricezione;\n"
        "  articoli: per codice; clientiFornitori: per chiave (C/F e codice); posizioni: per\n"
        "  clientefornitore/<chiave> o rubrica/<codice>; rettifiche: per <articolo>/<magazzino>;\n"
        "  preordini: per articolo; immagini: per id (articolo, byte); etichette: per articolo (copie):\n"
        "  l'ultimo record. scadenze: le partite saldate da incassi e pagamenti, con quanto resta aperto."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("port"), QStringLiteral("Porta su 127.0.0.1 (0: una porta libera)."),
         QStringLiteral("porta"), QStringLiteral("0")},
        {QStringLiteral("seed"), QStringLiteral("Seme dei dati generati."), QStringLiteral("seme"),
         QStringLiteral("1")},
        {QStringLiteral("articoli"), QStringLiteral("Numero di articoli."), QStringLiteral("numero"),
         QStringLiteral("2000")},
        {QStringLiteral("pin"), QStringLiteral("PIN dei dispositivi (quattro cifre; casuale se omesso)."),
         QStringLiteral("pin")},
        {QStringLiteral("settings"),
         QStringLiteral("Scrive in questo file le impostazioni dell'applicazione con l'azienda \"Demo\"."),
         QStringLiteral("file")},
        {QStringLiteral("log"),
         QStringLiteral(
             "Scrive in questo file una riga JSON per richiesta (method, path, query, body), prima "
             "di rispondere."),
         QStringLiteral("file")},
    });
    // Needs the application object for its arguments. `--help` and unknown options end the process
    // inside this call.
    parser.process(app);

    try {
        // Declared first, so the signals are handled while the server is still being generated: a
        // byte written then waits in the socket until `exec` runs, and the server is destroyed
        // before this object.
        TerminationSignals termination;
        QObject::connect(&termination, &TerminationSignals::received, &app, &QCoreApplication::quit);
        SampleErpServer server(options(parser));
        std::optional<RequestLog> log;
        // Attached before the event loop starts. Being declared after the server, the log is
        // destroyed before it.
        if (parser.isSet(QStringLiteral("log")))
            log.emplace(server.server(), parser.value(QStringLiteral("log")));
        // The port is asked of the server, not of the options, where it may be 0.
        const QString host = QStringLiteral("@127.0.0.1:%1").arg(server.port());
        if (parser.isSet(QStringLiteral("settings")))
            writeAppSettings(parser.value(QStringLiteral("settings")), host);
        std::printf("Server ERP di esempio in ascolto su 127.0.0.1:%u\n", unsigned(server.port()));
        std::printf("Azienda \"Demo\", host %s, PIN %s\n", qPrintable(host), qPrintable(server.pin()));
        // Output to a pipe is buffered in blocks, and a parent process waiting for the port would
        // not see these lines while `exec` runs.
        std::fflush(stdout);
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
