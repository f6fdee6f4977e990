#pragma once

#include "ArticoliFixture.h"
#include "models/DocR.h"
#include "models/DocT.h"

#include <QString>
#include <QVariantMap>

// A company with VAT codes, articles, a document type, a sales reason and customers, and helpers that
// store documents and rows through their own save.
class DocFixture : public ArticoliFixture {
protected:
    void SetUp() override;

    // This device's parameters with the given rights and columns, loaded as the current ones.
    void loadDocParams(const QVariantMap& rights = {}, const QVariantMap& columns = {});

    // A header of type "FT" for the customer C00001, not stored.
    static DocT documento(bool lordo = false);
    // Stores the header (a new one gets its id).
    static void store(DocT& doc);
    // A row of the document with the fields given, stored.
    static DocR storeRow(const DocT& doc, const QString& articolo, double prezzo, const QString& codiceIVA,
                         double quantita = 1);
    static void storeRow(DocR& row);
    // The totals worked out on the open company database.
    static void recalc(DocT& doc);
    static DocT reread(const DocT& doc);
};
