#pragma once

#include "widgets/AppIcons.h"

#include <QWidget>
#include <optional>

class QLabel;
class LottieAnimationWidget;

// The centred body of a screen that has something to say instead of its content: an optional
// large icon, an optional looping animation and the message.
class ContentInfoWidget : public QWidget {
    Q_OBJECT
public:
    explicit ContentInfoWidget(const QString& message, std::optional<AppIcons::Icon> icon = std::nullopt,
                               const QString& animationName = QString(), QWidget* parent = nullptr);

    QString message() const;
    std::optional<AppIcons::Icon> icon() const { return m_icon; }
    // The playing animation, none when the body has no animation.
    LottieAnimationWidget* animation() const { return m_animation; }

private:
    std::optional<AppIcons::Icon> m_icon;
    LottieAnimationWidget* m_animation = nullptr;
    QLabel* m_message = nullptr;
};
