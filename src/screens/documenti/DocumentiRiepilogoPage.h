#pragma once

#include "models/DocT.h"
#include "screens/documenti/DocumentiDetailPage.h"

#include <memory>

class DocumentiDetails;

// The summary tab of the document detail: the header of the document, its totals and the send.
class DocumentiRiepilogoPage : public DocumentiDetailPage {
    Q_OBJECT
public:
    DocumentiRiepilogoPage(BaseFragment view, std::shared_ptr<DocT> doc, DocumentiDetails& details,
                           QWidget* parent = nullptr);

protected:
    QWidget* buildHasData() override;

private:
    std::shared_ptr<DocT> m_doc;
    DocumentiDetails& m_details;
};
