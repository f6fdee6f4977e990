#pragma once

#include "ScreenWindow.h"
#include "models/DocT.h"

#include <QStringList>
#include <QVariantMap>
#include <any>
#include <memory>

class DocumentiFragment;
class DocumentiListItem;

// A company with VAT codes, two articles, a numbered invoice type ("FT") and an unnumbered delivery
// note type ("BC"), a sales reason and two customers; documents are written as rows of the tables.
// The document detail (kind 3) is a stand-in that records what it was opened with.
class DocumentiListFixture : public ScreenFixture {
protected:
    DocumentiListFixture();
    ~DocumentiListFixture() override;

    // This device's parameters with the rights and columns given, loaded as the current ones.
    void openParams(const QVariantMap& rights = {}, const QVariantMap& columns = {});

    struct Doc {
        QString tipoDoc = QStringLiteral("FT");
        double numero = 1;
        int giorno = 15;
        QString party = QStringLiteral("C00001");
        bool confermato = false;
        qint64 flagInviato = 0;
        bool extra = false;
        double totale = 0;
        QString destMerce = QString();
        int righe = 1;
    };
    // The header (March 2024, the given day) with its rows of 10 each, stored as table rows.
    qint64 storedDoc(const Doc& doc);

    DocumentiFragment* showList(int width = 400, BaseListFragment view = {});
    // The list rows shown, top to bottom.
    QList<DocumentiListItem*> rows() const;
    QStringList listDescriptions() const;
    DocumentiListItem* listRow(qint64 id) const;
    static QColor dotOf(DocumentiListItem* row);

    // What the detail stand-in was opened with, one entry per opening.
    static QList<DocT>& openedDocs();

    DocumentiFragment* list = nullptr;
};
