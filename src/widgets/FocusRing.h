#pragma once

#include <QObject>
#include <QPointer>

class QCoreApplication;
class QWidget;

// Shows which control holds the keyboard focus once a person moved there with Tab or Shift+Tab: the
// scroll areas it lies in scroll it into view, and a ring in the accent colour is drawn over the
// control's edge, which moves, resizes and goes with it. Controls that mark their focus themselves keep
// their own mark: a text field its caret, a list its framed row, a cell its tint (InkWell). A control
// that asks for it shows the ring however the focus came to it (a dialog giving it the focus as it opens).
class FocusRing : public QObject {
    Q_OBJECT
public:
    static constexpr int thickness = 2;
    // The property a widget of our own sets to true when it marks its focus itself.
    static constexpr const char* ownMarkProperty = "marksItsOwnFocus";
    // The property a widget of our own sets to true for the ring whatever moved the focus to it.
    static constexpr const char* anyFocusProperty = "ringsOnAnyFocus";

    // Once per application; it then sees every focus change.
    static void install(QCoreApplication& application);
    // Whether the widget marks its focus itself.
    static bool marksItsOwnFocus(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    void showOn(QWidget* control);

    QPointer<QWidget> m_ring;
};
