#pragma once

#include "support/FakeErpServer.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class AccountStatement;
class ReceivedUploads;
class SalesAnalysis;
class ServerDatabaseBuilder;

// The ERP server of the sample company, on 127.0.0.1: the endpoints of the test server over a
// generated company. Every device that downloads the data gets its parameters row with the PIN, as
// a real server registers the devices that connect to it; article pictures are drawn on demand;
// goods verifications wait to be taken; the tills report their shifts; sales analyses, the parties'
// ledger cards, the documents of their open items and the articles' sizes and colours are answered from
// the company's data; what the devices upload is kept in memory and "GET /_state" lists it
// (`ReceivedUploads`).
class SampleErpServer {
public:
    struct Options {
        quint16 port = 0; // 0: any free port
        quint32 seed = 1;
        int articoli = 2000;
        QString pin;
        QDate today = QDate::currentDate();
    };

    // Throws std::runtime_error when the port cannot be taken or the data cannot be written.
    explicit SampleErpServer(Options options);
    ~SampleErpServer();
    SampleErpServer(const SampleErpServer&) = delete;
    SampleErpServer& operator=(const SampleErpServer&) = delete;

    quint16 port() const { return m_server.port(); }
    const QString& pin() const { return m_options.pin; }
    FakeErpServer& server() { return m_server; }

private:
    TestHttpPeer::Response download(const TestHttpPeer::Request& request);
    TestHttpPeer::Response picture(const TestHttpPeer::Request& request);
    TestHttpPeer::Response sendImage(const TestHttpPeer::Request& request);
    // The article's stock movements of the last months, the same at every request.
    TestHttpPeer::Response movements(const TestHttpPeer::Request& request);
    // The stock of every size and colour of the article's model in the warehouse asked; the article
    // holds one of the cells.
    TestHttpPeer::Response sizesColours(const TestHttpPeer::Request& request);
    // Sales of the period asked, for one of the analysis's dimensions.
    TestHttpPeer::Response analysis(const TestHttpPeer::Request& request);
    TestHttpPeer::Response accountStatement(const TestHttpPeer::Request& request);
    void prepareVerifications();
    void prepareStations();
    QJsonObject verification(int number, const QVariantMap& cliente);

    Options m_options;
    QTemporaryDir m_folder;
    std::unique_ptr<ServerDatabaseBuilder> m_database;
    FakeErpServer m_server;
    std::unique_ptr<SalesAnalysis> m_analysis;
    std::unique_ptr<AccountStatement> m_accountStatement;
    std::unique_ptr<ReceivedUploads> m_uploads;
    QSet<QString> m_devices;
    QByteArray m_download;
    QSet<QString> m_pictureIds;
    QHash<QString, QByteArray> m_pictures;
    qint64 m_nextPictureId = 1;
};
