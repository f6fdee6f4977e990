#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

class Articoli;

// The upload payload of the rows of a stored document.
class DocumentiRowSync {
public:
    // One map per stored row of the document, in table order, each with the API map of its article.
    static QCoro::Task<QVariantList> items(qint64 idDoc);
    // The first of the row's own amounts in its payload (quantities, price, discounts, VAT rate) that is
    // not a finite number; none when all are. What the row copies from the server (its article) is not
    // looked at.
    static std::optional<QString> nonFiniteAmount(const QVariantMap& item);

private:
    // A return row carries its flag in the signs of its quantities.
    static QVariantMap item(const QVariantMap& row, const std::optional<Articoli>& articolo);
};
