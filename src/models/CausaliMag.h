#pragma once

#include "models/CausaliMagTipoMov.h"
#include "models/LookupModel.h"

#include <QVariantMap>

// A warehouse reason: how a document that takes it moves stock. Reasons come from the server and are only
// read here.
class CausaliMag : public LookupModel<CausaliMag> {
public:
    static constexpr const char* table = "CausaliMag";
    static constexpr int codeLength = 3;

    // None for an empty code, without reading anything. Runs on the executor, else on the open company
    // database.
    static QCoro::Task<std::optional<CausaliMag>> findByCodice(QString codice, DbExecutor* db = nullptr) {
        return findByCodiceNotEmpty(std::move(codice), db);
    }
    // A page by description, searched by code or description; a non-empty filter "flagCF" also needs the
    // reason's party kind to equal it. Empty without loaded parameters.
    static QCoro::Task<QList<CausaliMag>> findModels(QString searchText, QVariantMap filters, int limit = -1,
                                                     int offset = -1);
    static std::unique_ptr<ListModelBloc<CausaliMag>> createProvider(QVariantMap additiveFilters = {});
    // The reason picked from the selection sheet, listed with the filters (read for "flagCF"), or none.
    static QCoro::Task<std::optional<CausaliMag>> showSelect(ViewContext& context, QVariantMap filters);

    // Any letter but the seven known ones, and none, is INVARIATO.
    static CausaliMagTipoMov tipoMovIndex(const QString& letter);
    static QString tipoMovValue(CausaliMagTipoMov tipoMov);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;

    // "C", "F" or "N".
    QString flagCF = QStringLiteral("N");
    // Effects on stock on hand, availability, ordered and committed stock; documents copy them.
    QString flagEsi = QStringLiteral(" ");
    QString flagDisp = QStringLiteral(" ");
    QString flagOrd = QStringLiteral(" ");
    QString flagImp = QStringLiteral(" ");
    CausaliMagTipoMov tipoMov = CausaliMagTipoMov::INVARIATO;

private:
    static QCoro::Task<QList<CausaliMag>> providerQuery(QString searchText, QVariantMap filters, int limit,
                                                        int offset);
};
