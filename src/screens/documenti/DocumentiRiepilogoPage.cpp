#include "screens/documenti/DocumentiRiepilogoPage.h"

DocumentiRiepilogoPage::DocumentiRiepilogoPage(BaseFragment view, std::shared_ptr<DocT> doc,
                                               DocumentiDetails& details, QWidget* parent)
    : DocumentiDetailPage(std::move(view), parent), m_doc(std::move(doc)), m_details(details) {
    setObjectName(QStringLiteral("DocumentiRiepilogoPage"));
}

QWidget* DocumentiRiepilogoPage::buildHasData() {
    return new QWidget;
}
