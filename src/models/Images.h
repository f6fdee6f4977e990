#pragma once

#include "data/BaseModel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// A picture kept on the ERP server for an article (class "ART") or a category ("CAT"), with the
// version the server gives it. The rows come with the server's data or from a picture uploaded here.
class Images : public BaseModel {
public:
    static constexpr const char* table = "Images";

    static Images fromJson(const QVariantMap& map, bool forApi = false, bool forClone = false);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    // A picture is stored as new unless a row with its id is already there.
    bool isNew() const override { return true; }
    QCoro::Task<bool> checkIsNew(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbInsert(DbExecutor& db) override;
    QCoro::Task<std::optional<qint64>> dbUpdate(DbExecutor& db) override;

    static QCoro::Task<std::optional<Images>> findById(std::optional<qint64> id);
    static QCoro::Task<std::optional<Images>> findMainByArticolo(QString articolo);
    static QCoro::Task<QList<Images>> findByArticolo(QString articolo);
    // The pictures with a size whose file on the device is missing or holds another version, each
    // listed once, by id.
    static QCoro::Task<QList<Images>> findNeedToBeDownloaded();

    std::optional<qint64> id;
    QString classe;
    QString chiave;
    bool isMain = false;
    int indice = 1;
    QString rv;
};
