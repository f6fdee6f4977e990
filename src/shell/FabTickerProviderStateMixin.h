#pragma once

#include "shell/ScrollNotification.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QVariantAnimation;
class QWidget;

// The floating "add" button of a list screen, which gets out of the way while the user scrolls: it
// shrinks away (180 ms) at the first move and grows back one second after the last stop. Owned by
// the screen it serves; its timer and animation end with it.
class FabTickerProviderStateMixin : public QObject {
    Q_OBJECT
public:
    static constexpr int animationMs = 180;
    static constexpr int showDelayMs = 1000;
    static constexpr int fabSize = 56;
    // From the window's right and bottom edges.
    static constexpr int fabMargin = 16;
    // Between the page's body and the button.
    static constexpr int fabGap = 8;

    // Starts growing the button in at once.
    explicit FabTickerProviderStateMixin(QWidget* host);

    // The button, whose tap runs the action; the host places it over its body.
    QWidget* buildFabEx(std::function<void()> action);
    // A white page holding the list body, which ends above the button in the bottom-right corner.
    QWidget* buildPageWithFab(QWidget* body, std::function<void()> action, const QString& objectName);
    // Runs first in the host's onListScroll; yields false.
    bool onScrollFab(const ScrollNotification& notification);

    bool isFabVisible() const { return m_visible; }
    double scale() const { return m_scale; }
    bool showTimerPending() const { return m_showTimer.isActive(); }

private:
    void animate(double end);

    QPointer<QWidget> m_host;
    QVariantAnimation* m_controller;
    double m_scale = 0;
    bool m_visible = true;
    QTimer m_showTimer;
    QPointer<QWidget> m_fab;
};
