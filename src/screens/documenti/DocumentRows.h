#pragma once

#include "core/EventBus.h"
#include "models/DocT.h"
#include "screens/documenti/DocumentiDetailPage.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <functional>
#include <memory>

class QScrollArea;

// The rows tab of the document detail: the rows of the detail's list, a tap handing the row to the
// detail's editor, a swipe deleting it while the document is editable. Its app bar shows the document
// and its number of rows.
class DocumentRows : public DocumentiDetailPage {
    Q_OBJECT
public:
    DocumentRows(BaseFragment view, std::shared_ptr<DocT> doc, std::shared_ptr<QList<DocR>> rows,
                 std::function<void(const DocR&)> editRow, std::function<void()> refreshAppBar,
                 QWidget* parent = nullptr);

    QString titleText() const override { return m_doc->descrizione(); }
    QString subtitleText() const override { return m_doc->pageSubtitle(); }

    // Deletes the row and stores the header in one transaction; a failure is shown and changes nothing.
    QCoro::Task<> deleteRow(qint64 id);
    void redraw();

protected:
    QWidget* buildHasData() override;
    void initEventBus() override;
    void doneEventBus() override;

private:
    std::shared_ptr<DocT> m_doc;
    std::shared_ptr<QList<DocR>> m_rows;
    std::function<void(const DocR&)> m_editRow;
    std::function<void()> m_refreshAppBar;
    QPointer<QScrollArea> m_scroll;
    EventSubscription m_changedArticolo;
};
