#pragma once

#include "models/LookupModel.h"
#include "models/PagamentiRate.h"

// A payment term with its instalment rules.
class Pagamenti : public LookupModel<Pagamenti> {
public:
    static constexpr SelectionType selectionType = SelectionType::SELECT_TYPE_PAGAMENTI;
    using LookupModel::showSelect;
    static constexpr const char* table = "Pagamenti";
    static constexpr int codeLength = 3;

    // None for a blank code, without reading anything; read in the executor when given.
    static QCoro::Task<std::optional<Pagamenti>> findByCodice(QString codice, DbExecutor* db = nullptr) {
        return findByCodiceNotEmpty(std::move(codice), db);
    }
    // Whether the payment with that code needs a bank; false for a blank or unknown code.
    static QCoro::Task<bool> readRequireBanca(QString codice, DbExecutor* db = nullptr);
    // Every payment searched by code or description: those bound to a cash register first, each group by
    // description regardless of case; empty without loaded parameters.
    static QCoro::Task<QList<Pagamenti>> findModels(QString searchText, int limit = -1, int offset = -1);
    // The list fetches every row at once; the filters are not used by the query.
    static std::unique_ptr<ListModelBloc<Pagamenti>> createProvider(QVariantMap additiveFilters = {});

    bool requireBanca() const;
    // The type makes an automatic down payment.
    bool autoAcconto() const;
    // The point-of-sale tender bound to the payment: that of the first cash register (1 to 6) whose payment
    // it is, else that of the suspended payments, else 0; 0 without loaded parameters or with a blank code.
    qint64 tender() const;
    // The instalment rules of the payment.
    QCoro::Task<QList<PagamentiRate>> rate(DbExecutor& db) const;

    QVariantMap toMap(bool forApi = false, bool forClone = false) const override;
    void updateFromJson(const QVariantMap& map, bool forApi = false, bool forClone = false) override;

    // "CO" cash (automatic down payment); "RB", "TR", "RI" and "BO" need a bank.
    QString tipo = QStringLiteral("CO");
    // Rule of the first instalment.
    QString primaRata = QStringLiteral("N");
    // Collection expenses of a document with this payment.
    double spese = 0;
    // Bound to a cash register; set by the list.
    bool isFavourite = false;
};
