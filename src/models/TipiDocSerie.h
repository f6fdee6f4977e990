#pragma once

#include "data/BaseModel.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// The series a document type uses on a branch and workstation.
class TipiDocSerie : public BaseModel {
public:
    static constexpr int serieLength = 10;

    static TipiDocSerie fromJson(const QVariantMap& row);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;
    bool isNew() const override { return false; }

    // The series of the type for the branch and workstation: a row of the branch before a row for every
    // branch (empty or none), then a row of the workstation before a row for every workstation (0 or
    // none); an empty and a none branch (or a 0 and a none workstation) rank alike. Read in the executor when
    // given, else on the open company database; none when no company is open.
    static QCoro::Task<std::optional<TipiDocSerie>>
    findByTipoDoc(QString tipoDoc, QString sede, qint64 postazione, DbExecutor* db = nullptr);

    // Padded with blanks to ten characters.
    QString serie = QString(serieLength, QLatin1Char(' '));
};
