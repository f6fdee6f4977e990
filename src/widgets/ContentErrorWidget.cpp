/*
 * Chooses the base class's arguments: the given or default message, and either the icon or the
 * animation, never both.
 */
#include "widgets/ContentErrorWidget.h"

ContentErrorWidget::ContentErrorWidget(const std::optional<QString>& message, bool animated, QWidget* parent)
    : ContentInfoWidget(message.value_or(defaultMessage),
                        animated ? std::nullopt : std::optional(AppIcons::Icon::CryingFace),
                        animated ? QStringLiteral("worried.json") : QString(), parent) {}
