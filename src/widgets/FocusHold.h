#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

// Keeps the keyboard focus in a layer drawn over part of its window (a dialog, a drawer) while the layer
// is held: when the focus moves to a widget under it (a list below taking the focus as its rows load, a
// control given it by code), it goes back to the layer's control that last had it, else to where
// `focusFirst` puts it. What is opened above the layer (a dialog of its own) keeps the focus it takes.
class FocusHold : public QObject {
    Q_OBJECT
public:
    FocusHold(QWidget* layer, std::function<void()> focusFirst);

    void hold();
    void release();
    // A widget of the layer's window that lies under the layer: not in it, nor in anything shown above it.
    bool isBelow(const QWidget* widget) const;

private:
    bool contains(const QWidget* widget) const;
    void follow(QWidget* now);

    QWidget* m_layer;
    std::function<void()> m_focusFirst;
    QPointer<QWidget> m_last;
    bool m_held = false;
};
