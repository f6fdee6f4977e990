#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// A company (tenant) configured on this device. It lives in the device preferences, not in a
// database; its path names the company's database file and image folder.
class Company {
public:
    // A new company: its name is the description in lower case.
    Company(QString description, std::optional<QString> host, std::optional<QString> localHost,
            std::optional<bool> tunnel2);

    // A company configured on the device, not yet reached through the newer tunnel form.
    static Company forMobile(QString description, std::optional<QString> host,
                             std::optional<QString> localHost);

    // A stored company keeps its stored name, whatever its description says now.
    // Throws std::invalid_argument when a value has the wrong kind.
    static Company fromJson(const QJsonObject& json);
    QJsonObject toJson() const;

    // The name with every character removed that is not an ASCII letter or digit, "_" or white space.
    QString path() const;

    QString name;
    QString description;
    std::optional<QString> host;
    std::optional<QString> localHost;
    std::optional<bool> tunnel2;
};
