#include "shell/DetailPage.h"

#include "shell/OverlayRoute.h"

DetailPage::DetailPage(int kind, std::any model, bool returnModel, QWidget* parent)
    : ScaffoldPage(parent), m_kind(kind), m_model(std::move(model)), m_returnModel(returnModel) {
    setObjectName(QStringLiteral("detailPage"));
    // The detail screens of the six kinds come with their own screens; until then the body is empty.
    setScreen(new QWidget);
}

QCoro::Task<std::any> DetailPage::push(QWidget* context, int kind, std::any model, bool returnModel) {
    auto page = std::make_unique<DetailPage>(kind, std::move(model), returnModel);
    return OverlayRoute::push(context, std::move(page), OverlayRoute::Kind::Page);
}
