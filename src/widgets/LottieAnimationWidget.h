#pragma once

#include <QBasicTimer>
#include <QImage>
#include <QWidget>
#include <memory>

namespace rlottie {
class Animation;
}

// Plays a JSON (Lottie) vector animation of the application's assets in a loop while shown.
class LottieAnimationWidget : public QWidget {
    Q_OBJECT
public:
    // `name` is the file name under the animation assets, e.g. "neutral.json".
    explicit LottieAnimationWidget(const QString& name, QWidget* parent = nullptr);
    ~LottieAnimationWidget() override;

    static QString assetPath(const QString& name);

    QString name() const { return m_name; }
    bool isValid() const { return m_animation != nullptr; }
    bool isPlaying() const { return m_timer.isActive(); }
    // The frame at the given size, transparent where the animation draws nothing.
    QImage renderFrame(int frame, const QSize& size) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QString m_name;
    std::unique_ptr<rlottie::Animation> m_animation;
    QBasicTimer m_timer;
    int m_frame = 0;
};
