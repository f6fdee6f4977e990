#pragma once

#include <QPointer>
#include <QWidget>

// Keeps the page that shows `widget` from being left while an action that stores, sends or prints is
// under way: its back and Escape keys, its close control and a close from code are all refused until
// every hold on it has ended. A hold on the window refuses every page of the window.
class PageHold {
public:
    explicit PageHold(QWidget* widget);
    ~PageHold();
    PageHold(const PageHold&) = delete;
    PageHold& operator=(const PageHold&) = delete;

    // Ends the hold early: an action lets go before it closes its own page.
    void release();

    // Holds the page of `widget` for as long as `shown` (a waiting dialog) is shown.
    static void whileShown(QWidget* widget, QWidget* shown);
    // Whether the page of `widget`, or a page inside it or around it, may not be left now.
    static bool isHeld(const QWidget* widget);

private:
    QPointer<QWidget> m_widget;
};
