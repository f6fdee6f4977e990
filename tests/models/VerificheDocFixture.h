#pragma once

#include "DocFixture.h"
#include "models/VerificheDoc.h"

#include <QString>
#include <QVariantMap>

// A company with documents' master data and helpers that write verification rows as the take stores
// them (the given columns win).
class VerificheDocFixture : public DocFixture {
protected:
    void storeVerifica(const QString& guid, const QVariantMap& columns = {});
    void storeLine(const QString& guidVer, const QString& guid, const QVariantMap& columns = {});
    void storeLotto(const QString& guidDetail, const QString& guid, const QString& codice, double quantita,
                    double qtaRilevata = 0);

    static VerificheDoc verifica(const QString& guid);
    static VerificheDocDetail line(const QString& guidVer, const QString& guid);
    static QStringList lineGuids(const QList<VerificheDocDetail>& lines);
};
