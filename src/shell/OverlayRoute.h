#pragma once

#include <QCoro/QCoroTask>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <any>
#include <memory>

class QVariantAnimation;

// A page shown over the window of its context until it is closed, completing with the value it was
// closed with. A sheet slides up in 300 ms, leaving a strip of the page below at the top, which
// recedes and dims; a tap on that strip (or Escape) dismisses the sheet without a value. A full page
// slides in from the right and covers the window.
class OverlayRoute : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Sheet, Page };

    static constexpr int transitionMs = 300;
    static constexpr int sheetTopGap = 40;
    static constexpr int cornerRadius = 16;
    static constexpr double recededScale = 0.92;

    // Shows the page and completes once it has been closed; an empty value for a dismissed page.
    static QCoro::Task<std::any> push(QWidget* context, std::unique_ptr<QWidget> page, Kind kind);
    // Closes the nearest route that holds `from` with the value; false when `from` is in none.
    static bool pop(QWidget* from, std::any result = {});

    QWidget* page() const { return m_page; }
    Kind kind() const { return m_kind; }
    void close(std::any result);

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OverlayRoute(QWidget* window, std::unique_ptr<QWidget> page, Kind kind);
    void animateTo(double end);
    void place();

    Kind m_kind;
    QWidget* m_page;
    // Where the keys went before the page came; they go there again once it has gone.
    QPointer<QWidget> m_focusBefore;
    QPixmap m_below;
    double m_progress = 0;
    bool m_closing = false;
    std::any m_result;
    QVariantAnimation* m_animation;
};
