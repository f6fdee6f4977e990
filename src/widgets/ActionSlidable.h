#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QWidget>
#include <functional>

class QPushButton;
class QVariantAnimation;

// Wraps a list row so that a swipe from right to left uncovers a pane of action buttons at the
// row's end, together `extentRatio` of its width. The row stays open on the pane until an action is
// tapped (the row closes, then the action runs), the row is tapped or swiped back, or its list
// scrolls; a tap on an open row only closes it.
class ActionSlidable : public QWidget {
    Q_OBJECT
public:
    struct Action {
        QString label;
        QColor background;
        std::function<void()> onTap;
    };

    ActionSlidable(QWidget* content, QList<Action> actions, qreal extentRatio = 0.5,
                   QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    // 0 when closed; -paneWidth() when open.
    qreal slideOffset() const { return m_offset; }
    int paneWidth() const;
    QPushButton* actionButton(const QString& label) const;

    void open();
    void close();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void watch(QWidget* widget);
    bool press(QObject* watched, const QPointF& globalPos);
    bool drag(QObject* watched, const QPointF& globalPos);
    bool release();
    void slideTo(qreal target);
    void setSlideOffset(qreal offset);
    void placeButtons();

    QWidget* m_content;
    QList<QPushButton*> m_buttons;
    qreal m_extentRatio;
    qreal m_offset = 0;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_lettingGo = false;
    bool m_pressedOpen = false;
    bool m_followsScroll = false;
    QPointF m_pressPos;
    qreal m_dragOrigin = 0;
    QVariantAnimation* m_slide;
};
