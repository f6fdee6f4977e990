#pragma once

#include "data/BaseModel.h"
#include "data/ListModelBloc.h"
#include "models/Recapiti.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

class ViewContext;

// A contact of the address book, not necessarily a party. Read from the server's data; the device
// writes only the position it records.
class Contatti : public BaseModel, public Recapiti {
public:
    Contatti() : Recapiti(true) {}

    // A position coordinate that is not set.
    static constexpr double noGeo = 999;

    static Contatti fromJson(const QVariantMap& map, bool forApi = false, bool forClone = false);

    // Always the database row (booleans as -1 and 0).
    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return false; }

    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;

    // Every contact (disabled and deleted ones too) whose name or second name line holds every word of the
    // search text, by name. It does not depend on loaded parameters.
    static QCoro::Task<QList<Contatti>> findModels(QString searchText, int limit, int offset);
    // The filters are not used by the query.
    static std::unique_ptr<ListModelBloc<Contatti>> createProvider(QVariantMap additiveFilters = {});

    // Records the position of the contact on the server behind the waiting dialog, which shows a refusal
    // or failure; then stores it in the contact and saves the contact. Gives the saved contact, or none
    // when the server did not record the position (the contact is left as it was).
    static QCoro::Task<std::optional<Contatti>> updateGeo(ViewContext& context, Contatti contatto,
                                                          double latitude, double longitude);

    QString formattedIndirizzo(bool forGeo = false) const;
    // Latitude within -90..90 and longitude within -180..180.
    bool haveValidGeo() const;

    QString codice = QStringLiteral("");
    QString ragSociale;
    QString ragSociale2;
    bool deleted = false;
    bool enabled = true;
    QString fax;
    QString sitoWeb;
    double geoLatitude = noGeo;
    double geoLongitude = noGeo;

private:
    static QCoro::Task<QList<Contatti>> providerQuery(QString searchText, QVariantMap additiveFilters,
                                                      int limit, int offset);
};
