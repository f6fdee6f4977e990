/*
 * Shows a document's rows as a list with a delete action and carries the deletion through to the
 * database. The document and the row list are shared pointers, so a change made here is seen by
 * the other holders and the widgets are rebuilt from them. A deletion commits the database first,
 * then updates the shared list, fires the event and redraws.
 */
#include "screens/documenti/DocumentRows.h"

#include "core/AppEvents.h"
#include "data/OVMDatabase.h"
#include "data/SqliteConnection.h"
#include "data/SqliteTransaction.h"
#include "screens/documenti/DocumentRowsListItem.h"
#include "shell/WidgetViewContext.h"
#include "widgets/DeleteSlidable.h"

#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

DocumentRows::DocumentRows(BaseFragment view, std::shared_ptr<DocT> doc, std::shared_ptr<QList<DocR>> rows,
                           std::function<void(const DocR&)> editRow, std::function<void()> refreshAppBar,
                           QWidget* parent)
    : DocumentiDetailPage(std::move(view), parent), m_doc(std::move(doc)), m_rows(std::move(rows)),
      m_editRow(std::move(editRow)), m_refreshAppBar(std::move(refreshAppBar)) {
    setObjectName(QStringLiteral("DocumentRows"));
}

QWidget* DocumentRows::buildHasData() {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("documentRowsList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget;
    paintWhite(list);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QPointer<DocumentRows> self(this);
    for (const DocR& row : std::as_const(*m_rows)) {
        // The handlers keep only the id and look the row up when they run, so the editor gets the
        // row's present values and a tap on a row no longer in the list does nothing.
        const qint64 id = row.id;
        auto* item = new DocumentRowsListItem(row, *m_doc);
        connect(item, &InkWell::tapped, this, [this, id] {
            for (const DocR& shown : std::as_const(*m_rows))
                if (shown.id == id && m_editRow)
                    m_editRow(shown);
        });
        auto* entry = new DeleteSlidable(
            item, QStringLiteral("Elimina riga"),
            [self, id] {
                if (self)
                    self->deleteRow(id);
            },
            {}, m_doc->canEdit());
        entry->setObjectName(QStringLiteral("row_%1").arg(id));
        column->addWidget(entry);
        auto* divider = new QFrame;
        divider->setFrameShape(QFrame::HLine);
        divider->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
        column->addWidget(divider);
    }
    column->addStretch(1);
    scroll->setWidget(list);
    // Has to come before the assignment below: m_scroll still refers to the previous list, whose
    // scroll position is handed to the new one.
    if (m_scroll)
        scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->value());
    m_scroll = scroll;
    return scroll;
}

void DocumentRows::redraw() {
    // A page that is waiting or showing an error is not rebuilt.
    if (mounted() && !isWaiting() && !hasError())
        rebuild();
}

QCoro::Task<> DocumentRows::deleteRow(qint64 id) {
    QPointer<DocumentRows> self(this);
    // These copies keep the document and the list alive through the waits, even if the page is
    // destroyed meanwhile.
    const std::shared_ptr<DocT> doc = m_doc;
    const std::shared_ptr<QList<DocR>> rows = m_rows;
    const auto found = std::find_if(rows->cbegin(), rows->cend(), [id](const DocR& r) { return r.id == id; });
    // canEdit is asked again here because the list's own check dates from when it was built.
    if (found == rows->cend() || !doc->canEdit())
        co_return;
    // Copied because the iterator may not survive a change to the list during the waits, and the
    // event needs the article after the row has left the list.
    DocR row = *found;
    // Kept to undo what the save may change in the shared header.
    const DocT before = *doc;
    std::optional<QString> failure;
    try {
        const auto db = OVMDatabase::dbEx();
        auto starting = db->transaction();
        const auto transaction = co_await std::move(starting);
        co_await row.remove(transaction.get());
        // The header's count and totals follow the rows left.
        co_await doc->save(transaction.get());
        transaction->commit();
    } catch (const std::exception& e) {
        // A coroutine cannot co_await inside a catch block, so the message is carried out to the
        // dialog below.
        failure = QString::fromUtf8(e.what());
    }
    // The header is restored before the self test, since others may hold it after the page is
    // gone. The row list has not been touched yet.
    if (failure) {
        *doc = before;
        if (!self)
            co_return;
        redraw();
        WidgetViewContext context(this);
        auto showing = context.errorDialog(*failure);
        co_await std::move(showing);
        co_return;
    }
    // The list changes only after the commit, and before the event, so listeners that read it find
    // the row gone.
    rows->removeIf([id](const DocR& r) { return r.id == id; });
    eventbus().fire(ChangedArticoloEvent(row.articolo, doc->id, false));
    if (!self)
        co_return;
    redraw();
    if (m_refreshAppBar)
        m_refreshAppBar();
}

void DocumentRows::initEventBus() {
    DocumentiDetailPage::initEventBus();
    // Rows added or changed in the editor reach the shared list before the event.
    m_changedArticolo =
        eventbus().listen<ChangedArticoloEvent>(this, [this](const ChangedArticoloEvent& event) {
            // An event without a docId redraws too; one for another document is ignored.
            if (!event.docId || *event.docId == m_doc->id)
                redraw();
        });
}

void DocumentRows::doneEventBus() {
    m_changedArticolo.cancel();
    DocumentiDetailPage::doneEventBus();
}
