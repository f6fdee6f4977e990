#pragma once

#include "data/BaseModel.h"
#include "data/ListModelBloc.h"
#include "models/Recapiti.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// A delivery destination of a customer or supplier. Destinations come with the server's data and are
// never written by the device.
class DestDiverse : public BaseModel, public Recapiti {
public:
    // The descriptions show the values as stored.
    DestDiverse() : Recapiti(false) {}

    static DestDiverse fromJson(const QVariantMap& map, bool forApi = false, bool forClone = false);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return false; }

    // The destination with that full key (party key and destination code); none for a blank key.
    static QCoro::Task<std::optional<DestDiverse>> findByFullKey(QString fullKey);
    // The destinations of the party (kind "C" or "F" and code) whose name contains the search text, by name;
    // none without kind or code.
    static QCoro::Task<QList<DestDiverse>> findModels(QString flagCF, QString cliFor, QString searchText,
                                                      int limit, int offset);
    // The party's favourite destination; with several, the first by name.
    static QCoro::Task<std::optional<DestDiverse>> findFavourite(QString flagCF, QString codice);
    // The party comes from the filters "flagCF" and "cliFor".
    static std::unique_ptr<ListModelBloc<DestDiverse>> createProvider(QVariantMap additiveFilters = {});

    // Street, then postal code, town and province; the street on a line of its own with `doppiaRiga`.
    QString formattedIndirizzo(bool doppiaRiga = false) const;
    QString toString() const { return formattedIndirizzo(); }

    QString codice = QStringLiteral("");
    QString nome = QStringLiteral("");

private:
    static QCoro::Task<QList<DestDiverse>> providerQuery(QString searchText, QVariantMap additiveFilters,
                                                         int limit, int offset);
    static QList<DestDiverse> select(const SqlFragment& where, const QString& orderAndPage);
};
