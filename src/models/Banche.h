#pragma once

#include "models/LookupModel.h"

// Banks. A withdrawn bank (`deleted`) is never listed.
class Banche : public LookupModel<Banche> {
public:
    static constexpr SelectionType selectionType = SelectionType::SELECT_TYPE_BANCHE;
    using LookupModel::showSelect;
    static constexpr const char* table = "Banche";
    static constexpr int codeLength = 5;

    using LookupModel::createProvider;
    using LookupModel::findByCodice;
    // The banks that are not withdrawn, searched by code or description, by description.
    static QCoro::Task<QList<Banche>> findModels(QString searchText, int limit = -1, int offset = -1);

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;

    // Cash account of the bank; some payment types refuse a bank without one.
    QString cassa = QStringLiteral("");
};
