#pragma once

class QWidget;

// A page on its way out though still drawn (sliding away once closed): from the moment it is marked it
// takes no taps, and neither it nor anything inside it is in front any more, so that what it covers is.
class PageLeaving {
public:
    static void mark(QWidget* page);
    // Whether the widget itself is a page on its way out.
    static bool isMarked(const QWidget* widget);
};
