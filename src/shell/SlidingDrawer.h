#pragma once

#include "widgets/FocusHold.h"
#include "widgets/FocusReturn.h"

#include <QPointer>
#include <QWidget>

class QKeyEvent;
class QVariantAnimation;

// A drawer that slides in from one side of its parent over a dimming barrier. It covers the whole
// parent while open; a press on the barrier or the back key closes it. While open it holds the keyboard:
// it takes the focus as it opens (the control its content names as its focus proxy, else its first), Tab
// and Shift+Tab go round its own controls, Up and Down go round its rows (the controls of its scrolling
// list, so that no arrow lands on a box of choices in its header), and Escape closes it wherever the focus
// is in it; nothing behind the barrier takes a key.
class SlidingDrawer : public QWidget {
    Q_OBJECT
public:
    enum class Side { Start, End };

    static constexpr int maxWidth = 304;
    static constexpr int edgeGap = 56; // the part of a narrow window the drawer leaves uncovered
    static constexpr int slideMs = 250;

    SlidingDrawer(Side side, QWidget* parent);

    // Shows the content in the panel; the previous content is only taken out. Null empties the panel.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }

    void open();
    void close();
    // The widget that gets the keyboard back when the drawer closes, in place of the one that had it
    // when the drawer opened: the page a choice in the drawer put in place of that one.
    void setFocusBelow(QWidget* widget) { m_focusBelow = FocusReturn(widget); }
    // True from the start of the opening until the start of the closing.
    bool isOpen() const { return m_open; }
    // The panel's width in a parent of the given width.
    static int panelWidth(int parentWidth);

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusFirst();
    // What holds the drawer's rows: its content's scrolling list, else the whole drawer.
    QWidget* rows();
    // Whether the key, sent to a widget of the open drawer, is one the drawer acts on itself.
    bool takesKey(QObject* receiver, const QKeyEvent& key);
    // Hides the slid-out drawer. The keyboard it held goes back to what held it when it opened, which
    // shows it with the focus ring, or to the page put in its place (`setFocusBelow`), or to the drawer's
    // parent when that went: never to a chance control, marked as if reached by Tab.
    void hideGivingFocusBack();
    void slideTo(qreal position);
    void place();
    QRect panelRect() const;

    Side m_side;
    QPointer<QWidget> m_content;
    FocusReturn m_focusBelow;
    qreal m_position = 0; // 0 closed, 1 open
    bool m_open = false;
    QVariantAnimation* m_slide;
    FocusHold m_focusHold{this, [this] {
                              focusFirst();
                          }};
};
