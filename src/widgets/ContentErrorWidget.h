#pragma once

#include "widgets/ContentInfoWidget.h"

// The body of a screen or list whose data failed to load: the crying face, or the worried
// animation in the animated form that the list frames use.
class ContentErrorWidget : public ContentInfoWidget {
    Q_OBJECT
public:
    static inline const QString defaultMessage = QStringLiteral("Si è verificato un errore");

    explicit ContentErrorWidget(const std::optional<QString>& message = std::nullopt, bool animated = false,
                                QWidget* parent = nullptr);
};
