/*
 * Hosts the detail screen that the registry builds for a record's kind; push() gives the page to
 * the overlay route and returns the route's task.
 */
#include "shell/DetailPage.h"

#include "shell/OverlayRoute.h"
#include "shell/ScreenRegistry.h"

DetailPage::DetailPage(int kind, std::any model, bool returnModel, QWidget* parent)
    : ScaffoldPage(parent), m_kind(kind), m_model(std::move(model)), m_returnModel(returnModel) {
    // From here on the record must be read from m_model, as the parameter has been moved from.
    setObjectName(QStringLiteral("detailPage"));
    // A kind whose detail screen is not registered shows an empty body.
    QWidget* screen = ScreenRegistry::buildDetail(m_kind, m_model, m_returnModel, scaffoldBloc());
    setScreen(screen ? screen : new QWidget);
}

QCoro::Task<std::any> DetailPage::push(QWidget* context, int kind, std::any model, bool returnModel) {
    auto page = std::make_unique<DetailPage>(kind, std::move(model), returnModel);
    return OverlayRoute::push(context, std::move(page), OverlayRoute::Kind::Page);
}
