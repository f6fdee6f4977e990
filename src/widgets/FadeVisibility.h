#pragma once

#include <QObject>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QWidget;

// Shows and hides a widget by fading it in from nothing and out to nothing. While it fades out it takes
// no input; once faded out it is hidden.
class FadeVisibility : public QObject {
    Q_OBJECT
public:
    FadeVisibility(QWidget* target, int durationMs, bool shown);

    bool isShown() const { return m_shown; }
    void setShown(bool shown);

private:
    QWidget* m_target;
    QGraphicsOpacityEffect* m_opacity;
    QPropertyAnimation* m_fade;
    bool m_shown;
};
