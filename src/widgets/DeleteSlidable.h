#pragma once

#include <QCoro/QCoroTask>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

class PageHold;
class QVariantAnimation;

// Wraps a list row so that a swipe from right to left deletes it: past 40 % of the row's width the
// row (after an optional confirmation) slides away, its place shrinks, and the deleted action runs;
// a shorter swipe springs back. From the moment the row goes its page cannot be left until the deleted
// action has begun, so that the action never runs on a page already left.
class DeleteSlidable : public QWidget {
    Q_OBJECT
public:
    using ConfirmQuestion = std::function<QCoro::Task<bool>()>;

    static constexpr qreal dismissThreshold = 0.4;
    static constexpr std::chrono::milliseconds animationDuration{300};

    DeleteSlidable(QWidget* content, const QString& label, std::function<void()> onDeleted,
                   ConfirmQuestion confirm = {}, bool swipeEnabled = true, QWidget* parent = nullptr);
    ~DeleteSlidable() override;

    QWidget* content() const { return m_content; }
    // 0 when closed; negative while the row is slid to the left.
    qreal slideOffset() const { return m_offset; }
    // Slides the row back closed, unless it is being deleted or waits for the confirmation.
    void closeSlide();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void watch(QWidget* widget);
    bool dragTo(QObject* watched, const QPointF& globalPos);
    void finishSwipe();
    void setSlideOffset(qreal offset);
    void slideTo(qreal target, std::function<void()> then = {});
    void dismiss();
    void shrink();
    QCoro::Task<> askConfirmation();

    QWidget* m_content;
    QString m_label;
    std::function<void()> m_onDeleted;
    ConfirmQuestion m_confirm;
    bool m_swipeEnabled;

    qreal m_offset = 0;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_lettingGo = false;
    bool m_busy = false; // deleting, or waiting for the confirmation
    bool m_followsScroll = false;
    QPointF m_pressPos;
    qreal m_dragOrigin = 0;
    QVariantAnimation* m_slide;
    std::function<void()> m_afterSlide;
    std::unique_ptr<PageHold> m_going;
};
