#pragma once

#include <QWidget>

class QVariantAnimation;

// The version caption of the company selection page: the maker's web address over "v" and the
// application version, white, centred. Once, when it is built, it slides down into place from ten
// times its own height above, slowing as it arrives. It is drawn below `headroom` pixels of free
// space, through which it slides in.
class VersionInformation : public QWidget {
    Q_OBJECT
public:
    static constexpr int pixelSize = 11;
    static constexpr int slideMs = 1000;
    static constexpr qreal startOffset = -10; // in caption heights

    explicit VersionInformation(int headroom, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    // The caption's vertical offset now, in caption heights (0 once in place).
    qreal offset() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int captionHeight() const;

    QString m_caption;
    int m_headroom;
    QVariantAnimation* m_slide;
};
