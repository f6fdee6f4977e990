#pragma once

#include "widgets/FocusReturn.h"

#include <QCoro/QCoroTask>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <any>
#include <memory>

class QVariantAnimation;

// A page shown over the window of its context until it is closed, completing with the value it was
// closed with. A sheet slides up in 300 ms, leaving a strip of the page below at the top, which
// recedes and dims; a tap on that strip dismisses the sheet without a value. A full page slides in
// from the right and covers the window.
//
// Escape and the back key, wherever the focus is in the page, do what the page's back control does (its
// saving, deleting and answer to the caller included); a page without one is closed without a value.
//
// A route that is closed is out of the way at once, though it still slides away: it completes with its
// value, takes no more taps, keys or scans, and gives the keyboard focus back to the page below.
class OverlayRoute : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Sheet, Page };

    static constexpr int transitionMs = 300;
    static constexpr int sheetTopGap = 40;
    static constexpr int cornerRadius = 16;
    static constexpr double recededScale = 0.92;

    // Shows the page and completes as soon as it is closed, while it slides away; an empty value for a
    // dismissed page.
    static QCoro::Task<std::any> push(QWidget* context, std::unique_ptr<QWidget> page, Kind kind);
    // Closes the nearest route that holds `from` with the value; false when `from` is in none.
    static bool pop(QWidget* from, std::any result = {});

    QWidget* page() const { return m_page; }
    Kind kind() const { return m_kind; }
    void close(std::any result);

Q_SIGNALS:
    // Closed with its value.
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab go round the page's own controls, never to the pages below it.
    bool focusNextPrevChild(bool next) override;

private:
    OverlayRoute(QWidget* window, std::unique_ptr<QWidget> page, Kind kind);
    // Routes of the window still sliding away go at once.
    static void leaveClosedRoutes(QWidget* window);
    void giveFocusBack();
    void goBack();
    void leave();
    void animateTo(double end);
    void place();

    Kind m_kind;
    QWidget* m_page;
    FocusReturn m_focusBelow;
    QPixmap m_below;
    double m_progress = 0;
    bool m_closing = false;
    std::any m_result;
    QVariantAnimation* m_animation;
};
