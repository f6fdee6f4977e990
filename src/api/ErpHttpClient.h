#pragma once

#include "api/ErpRequest.h"
#include "api/ErpResponse.h"
#include "api/ErpTransportError.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// The HTTP side of the ERP client, and of the point-of-sale label service that speaks the same way:
// one long-lived network manager, the device headers fixed when the client is made, the three
// time-outs of each request and the classification of failures.
class ErpHttpClient {
public:
    using Header = QPair<QByteArray, QByteArray>;

    // Reads the device data of the globals now: later changes reach only a new client.
    // `versionHeader` follows the device headers and names the protocol the peer speaks.
    explicit ErpHttpClient(Header versionHeader = {"apiVer", "3"});
    ~ErpHttpClient();
    ErpHttpClient(const ErpHttpClient&) = delete;
    ErpHttpClient& operator=(const ErpHttpClient&) = delete;

    // Sends the request to `serviceUrl` followed by its path; gives an answer with a status in
    // 200-299 whose body arrived whole, or throws ErpTransportError. A POST reaches the server at most
    // once per call. The client must outlive the task.
    QCoro::Task<ErpResponse> send(QString serviceUrl, ErpRequest request);

private:
    struct LaterDeleter {
        void operator()(QObject* object) const;
    };

    QNetworkRequest networkRequest(const QString& serviceUrl, const ErpRequest& request) const;
    QNetworkReply* start(QNetworkRequest networkRequest, const ErpRequest& request);
    static ErpResponse responseOf(QNetworkReply* reply, const ErpRequest& request);
    // A success status whose transfer broke off or whose body is shorter than announced.
    static ErpTransportError incompleteAnswer(QNetworkReply* reply, const ErpRequest& request);
    static ErpTransportError failureOf(QNetworkReply* reply, const ErpRequest& request,
                                       std::optional<ErpTransportError::Kind> expired, ErpResponse response);

    std::unique_ptr<QNetworkAccessManager, LaterDeleter> m_manager;
    QList<Header> m_headers;
};
