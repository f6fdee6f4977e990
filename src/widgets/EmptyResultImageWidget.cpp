/*
 * Builds the empty-list body; the default message stands in only when none is passed, while an
 * empty one is kept.
 */
#include "widgets/EmptyResultImageWidget.h"

EmptyResultImageWidget::EmptyResultImageWidget(const std::optional<QString>& message, QWidget* parent)
    : ContentInfoWidget(message.value_or(defaultMessage), std::nullopt, QStringLiteral("neutral.json"),
                        parent) {}
