#pragma once

#include "ScanScreensFixture.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "models/DocR.h"
#include "models/DocT.h"
#include "screens/documenti/DocumentiDetails.h"
#include "support/TaskOutcome.h"

#include <QList>
#include <QStringList>
#include <any>
#include <functional>
#include <memory>
#include <optional>

// A company with articles (with barcodes), the document types "FT" (no transport) and "DT" (transport),
// a sales reason and customers, and a window over which the document detail opens. The row editor is a
// scripted stand-in: each opening is recorded and answered by `editorAnswer`.
class DocumentiFixture : public ScanScreensFixture {
protected:
    DocumentiFixture();
    ~DocumentiFixture() override;

    void SetUp() override;

    // This device's parameters with the given rights, loaded as the current ones.
    void loadDocParams(const QVariantMap& rights = {});
    // The parameters SetUp loads, by default those of loadDocParams(). A fixture that needs others
    // loads them here: loading them again after SetUp closes the company, and with it the ERP client.
    virtual void loadSetUpParams() { loadDocParams(); }
    // A header of the type for the customer C00001, stored (confirmed when queued or sent).
    DocT storedDoc(const QString& tipoDoc = QStringLiteral("FT"), qint64 flagInviato = 0);
    // A row of the document, stored with its totals; the header is stored again.
    DocR storeRow(DocT& doc, const QString& articolo, double quantita = 1, const QVariantMap& fields = {});
    // A stored header without rows, as a new document that the detail has not saved yet.
    DocT newEmptyDoc();
    // Confirmed and in that upload state, as the synchroniser leaves it.
    void markSent(qint64 id, qint64 flagInviato);
    DocT reread(qint64 id) const;
    int storedRows(qint64 idDoc);

    // Opens the detail host on the document and waits until its rows are shown.
    DocumentiDetails* open(DocT doc, int width = 400);
    static DocumentiDetails* details();
    void chooseTab(DocumentiDetails::Tab tab);
    QStringList tabTexts() const;
    QString detailTitle() const;
    QString detailSubtitle() const;
    // The back arrow of the detail's app bar; waits until the detail has closed.
    void back();

    // Arms the scripted row editor and waits until it has been opened `count` times in all.
    bool waitForEditor(int count);

    // The rows the editor was opened on, in order.
    static QList<DocR>& editorCalls();
    std::function<std::optional<DocR>(const DocR&)> editorAnswer;
    // Every ChangedDocEvent delivered during the test.
    QList<ChangedDocEvent> docEvents;
    const EventSubscription recordingDocEvents =
        eventbus().listen<ChangedDocEvent>(nullptr, [this](const ChangedDocEvent& e) { docEvents << e; });
    std::shared_ptr<Outcome<std::any>> result;
};
