#pragma once

#include "shell/ScaffoldPage.h"

#include <QCoro/QCoroTask>
#include <any>

// The full page that shows one record by kind: 1 article, 2 party, 3 document, 4 stock count,
// 5 cash-in or payment, 6 goods verification. It completes with what the hosted screen closed it with.
class DetailPage : public ScaffoldPage {
    Q_OBJECT
public:
    DetailPage(int kind, std::any model, bool returnModel = false, QWidget* parent = nullptr);

    static QCoro::Task<std::any> push(QWidget* context, int kind, std::any model, bool returnModel = false);

    int kind() const { return m_kind; }
    const std::any& model() const { return m_model; }
    bool returnModel() const { return m_returnModel; }

private:
    int m_kind;
    std::any m_model;
    bool m_returnModel;
};
