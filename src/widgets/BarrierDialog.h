#pragma once

#include "widgets/FocusHold.h"
#include "widgets/FocusReturn.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QFrame;
class QGraphicsOpacityEffect;
class QVBoxLayout;
class QVariantAnimation;

// A dialog drawn inside the window of its context, over everything shown there: a barrier dims the
// window and the dialog's card sits in the middle; both fade in and out. It is a child of the window
// rather than a window of its own, so it looks the same on any desktop, with or without a compositor.
// While it is open the keyboard focus stays in it and the widgets below take no input. A dismissible
// dialog closes without a value on a click outside its card; one that may be closed also does on
// Escape, the back key or a close request.
class BarrierDialog : public QWidget {
    Q_OBJECT
public:
    enum DialogCode { Rejected, Accepted };

    static constexpr int transitionMs = 150;

    explicit BarrierDialog(QWidget* context);

    void setDismissible(bool dismissible) { m_dismissible = dismissible; }
    void setClosable(bool closable) { m_closable = closable; }
    // A card of this width, or of the window's width when narrower; without one the card takes the
    // standard width for the window.
    void setCardWidth(int width) { m_cardWidth = width; }

    QFrame* card() const { return m_card; }
    // The column of the card that subclasses fill.
    QVBoxLayout* cardLayout() const { return m_cardLayout; }
    // How far the barrier has faded in, from 0 to 1.
    qreal barrierOpacity() const { return m_opacity; }

    // Shows the dialog in front of everything in its window and moves the keyboard focus into it.
    void open();
    // Hides the dialog, gives the focus back to where it was and emits finished(result).
    void done(int result);
    void accept() { done(Accepted); }
    void reject() { done(Rejected); }

    // Shows the dialog and completes with its result code when it closes.
    QCoro::Task<int> run();

Q_SIGNALS:
    void finished(int result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // What takes the focus when the dialog opens, given the first of its controls: that one.
    virtual QWidget* initialFocus(QWidget* first) const { return first; }

private:
    void coverWindow();
    bool contains(const QWidget* widget) const;
    bool isOutsideCard(const QPoint& pos) const;
    void focusFirst();
    void setOpacity(qreal opacity);
    void fadeOutSnapshot();

    QFrame* m_card;
    QVBoxLayout* m_cardLayout;
    QVariantAnimation* m_fadeIn;
    QPointer<QGraphicsOpacityEffect> m_cardOpacity;
    FocusReturn m_returnFocus;
    qreal m_opacity = 0;
    bool m_open = false;
    bool m_dismissible = true;
    bool m_closable = true;
    int m_cardWidth = 0;
    bool m_pressedOutside = false;
    // Last: it lets go of the focus before the dialog's children go.
    FocusHold m_focusHold{this, [this] {
                              focusFirst();
                          }};
};
