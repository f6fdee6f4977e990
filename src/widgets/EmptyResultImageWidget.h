#pragma once

#include "widgets/ContentInfoWidget.h"

// The body of a list that found nothing: the neutral animation and the message.
class EmptyResultImageWidget : public ContentInfoWidget {
    Q_OBJECT
public:
    static inline const QString defaultMessage = QStringLiteral("Nessun risultato");

    explicit EmptyResultImageWidget(const std::optional<QString>& message = std::nullopt,
                                    QWidget* parent = nullptr);
};
