#pragma once

#include "models/AnalisiGuadagno.h"
#include "models/DocT.h"
#include "screens/documenti/DocumentiDetailPage.h"

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

// The profit tab of the document detail: the document's value against the last purchase cost of its
// articles, in total and row by row, from the rows as stored. Nothing is stored.
class DocumentiAnalisiGuadagnoPage : public DocumentiDetailPage {
    Q_OBJECT
public:
    DocumentiAnalisiGuadagnoPage(BaseFragment view, std::shared_ptr<DocT> doc, QWidget* parent = nullptr);

    // Starts a new analysis and shows it when ready.
    void refreshData();
    const std::optional<AnalisiGuadagno>& analisi() const { return m_analisi; }

    QList<QWidget*> buildActions() override;

protected:
    QWidget* buildHasData() override;
    void initEventBus() override;

private:
    QCoro::Task<> runAnalisi();
    QWidget* buildAnalisi(const AnalisiGuadagno& analisi) const;

    std::shared_ptr<DocT> m_doc;
    std::optional<AnalisiGuadagno> m_analisi;
    bool m_failed = false;
    int m_generation = 0;
};
