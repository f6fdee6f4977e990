#pragma once

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <chrono>

// The shipping service's label API: the label of a shipment as ZPL text. The service's address comes
// from the deployment setting "shippingLabelBaseUrl" (HTTPS; plain HTTP only on loopback); the token is
// the company's. Every call has connect and receive time-outs.
class ShippingLabelClient {
public:
    struct Limits {
        std::chrono::milliseconds connect{10000};
        std::chrono::milliseconds send{10000};
        std::chrono::milliseconds receive{30000};
    };

    explicit ShippingLabelClient(QUrl baseUrl);
    ShippingLabelClient(QUrl baseUrl, Limits limits);

    // The client of the deployment settings, read at first use.
    static ShippingLabelClient& current();
    // Reads the settings again at the next use (tests).
    static void reset();

    // The first ZPL label of the shipment, empty when the answer has none. Any failure (no address set,
    // transport, time-out, a status other than 200, an unreadable answer) throws "Si è verificato un
    // problema durante il recupero dall'etichetta".
    QCoro::Task<QString> fetchZplLabel(QString token, QString orderId);

private:
    QCoro::Task<QString> request(QString token, QString orderId);

    QUrl m_baseUrl;
    Limits m_limits;
    QNetworkAccessManager m_manager;
};
