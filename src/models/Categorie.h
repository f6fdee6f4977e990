#pragma once

#include "models/LookupModel.h"

// Article categories, in a tree through `parent`.
class Categorie : public LookupModel<Categorie> {
public:
    static constexpr SelectionType selectionType = SelectionType::SELECT_TYPE_CATEGORIA;
    using LookupModel::showSelect;
    static constexpr const char* table = "Categorie";
    static constexpr int codeLength = 3;

    // None for a blank code, without reading anything; read in the executor when given.
    static QCoro::Task<std::optional<Categorie>> findByCodice(QString codice, DbExecutor* db = nullptr) {
        return findByCodiceNotEmpty(std::move(codice), db);
    }
    using LookupModel::createProvider;
    using LookupModel::findModels;

    // Whether some category names this one as its parent.
    QCoro::Task<bool> haveChild() const;

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    // Every field as text or none.
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;

    // Code of the parent category; none or empty for a top category.
    QString parent;
    // The goods group and subgroup that the category gives to an article.
    QString gruppoMerc;
    QString sottogruppoMerc;
};
