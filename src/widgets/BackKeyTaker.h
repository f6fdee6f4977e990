#pragma once

class QWidget;

// What answers Escape and the back key for every page inside it (a route, which does what its page's
// back control does): a back guard within leaves the keys to it, so that a page is left one way only.
class BackKeyTaker {
public:
    static void mark(QWidget* taker);
    // Whether a widget around this one answers the back keys.
    static bool isAround(const QWidget* widget);
};
