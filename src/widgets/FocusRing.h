#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>

class QCoreApplication;
class QPainter;
class QWidget;

// Shows which control holds the keyboard focus once a person moved there with Tab or Shift+Tab: the
// scroll areas it lies in scroll it into view, and a ring is drawn over the control's edge, which moves,
// resizes and goes with it. The ring has two tones, a dark line outside a light one, so that one of them
// stands out on any background: the orange, blue and grey bars, white pages, dark dialogs. Controls that mark
// their focus themselves keep their own mark: a text field its caret, a list its framed row. A control that
// asks for it shows the ring however the focus came to it (a row or a cell, a dialog giving it the focus as
// it opens), and so does a control given the keyboard back as it was (FocusReturn).
class FocusRing : public QObject {
    Q_OBJECT
public:
    // Of each of the two lines.
    static constexpr int thickness = 2;
    // Whatever the background, one of the two stands out from it at least 4:1.
    static inline const QColor darkTone = QColor(0x21, 0x21, 0x21);
    static inline const QColor lightTone = QColor(0xFF, 0xFF, 0xFF);
    // The property a widget of our own sets to true when it marks its focus itself.
    static constexpr const char* ownMarkProperty = "marksItsOwnFocus";
    // The property a widget of our own sets to true for the ring whatever moved the focus to it.
    static constexpr const char* anyFocusProperty = "ringsOnAnyFocus";

    // Once per application; it then sees every focus change.
    static void install(QCoreApplication& application);
    // Whether the widget marks its focus itself.
    static bool marksItsOwnFocus(const QWidget* widget);
    // Whether the ring marks the control now.
    static bool showsOn(const QWidget* control);
    // Marks the control, which holds the focus, whatever brought the focus to it.
    static void showOn(QWidget* control);
    // Draws the ring just inside the bounds, its corners of the radius (half the side for a round control).
    static void paint(QPainter& painter, const QRectF& bounds, qreal radius);
    // A ring of its own over the whole of a widget it is placed on, for a control that marks a part of
    // itself (a list its current row); it lets every click through.
    static QWidget* createMark(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static FocusRing* instance();
    void mark(QWidget* control);

    QPointer<QWidget> m_ring;
};
