#pragma once

#include "models/DocT.h"

#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <any>

class QWidget;

// Registers the document screens with the shell (the drawer page "Documenti" and the document detail,
// kind 3 of the detail host) and
// opens them: every road to a document, new or stored, ends in its detail.
class DocumentiScreens {
public:
    static constexpr int detailKind = 3;

    static void registerAll();

    // Opens the detail of the document and waits until it closes; gives what the detail closed with.
    static QCoro::Task<std::any> showDocumentDetail(QWidget* context, DocT doc);
    // Asks the type and the party ("flagCF" and "cliFor" of the filters narrow them), creates the
    // document and opens its detail; a cancelled choice or a failure opens nothing.
    static QCoro::Task<> showNewDocument(QWidget* context, QVariantMap filters = {});
};
