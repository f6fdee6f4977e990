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
#include <stdexcept>

namespace {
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
    options.port = quint16(number(parser, QStringLiteral("port"), 65535));
    options.seed = number(parser, QStringLiteral("seed"), 0xFFFFFFFFu);
    options.articoli = int(number(parser, QStringLiteral("articoli"), 100000));
    if (options.articoli < 1)
        throw std::invalid_argument("Servono almeno un articolo (--articoli)");
    options.pin = parser.value(QStringLiteral("pin"));
    if (options.pin.isEmpty())
        options.pin =
            QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000), 4, 10, QLatin1Char('0'));
    if (!QRegularExpression(QStringLiteral("^[0-9]{4}$")).match(options.pin).hasMatch())
        throw std::invalid_argument("Il PIN deve avere quattro cifre (--pin)");
    return options;
}

// The application's preferences with the one company "Demo", reached directly on this server.
void writeAppSettings(const QString& fileName, const QString& host) {
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    CompanyList companies;
    companies.items = QList<Company>{Company::forMobile(QStringLiteral("Demo"), host, QString())};
    PreferenceStore store(fileName);
    if (!store.write(QStringLiteral("companies_list"),
                     QString::fromUtf8(QJsonDocument(companies.toJson()).toJson(QJsonDocument::Compact))))
        throw std::runtime_error(QStringLiteral("Impossibile scrivere %1").arg(fileName).toStdString());
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvane-sample-erp"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Server ERP di esempio per Orvane Mobile: un'azienda generata, su 127.0.0.1."));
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
    });
    parser.process(app);

    try {
        TerminationSignals termination;
        QObject::connect(&termination, &TerminationSignals::received, &app, &QCoreApplication::quit);
        SampleErpServer server(options(parser));
        const QString host = QStringLiteral("@127.0.0.1:%1").arg(server.port());
        if (parser.isSet(QStringLiteral("settings")))
            writeAppSettings(parser.value(QStringLiteral("settings")), host);
        std::printf("Server ERP di esempio in ascolto su 127.0.0.1:%u\n", unsigned(server.port()));
        std::printf("Azienda \"Demo\", host %s, PIN %s\n", qPrintable(host), qPrintable(server.pin()));
        std::fflush(stdout);
        return app.exec();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
