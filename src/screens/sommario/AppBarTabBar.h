#pragma once

#include <QStringList>
#include <QTabBar>

// The tab bar a screen hangs under the page's app bar: white captions on the header colour, the
// current tab underlined in the accent. In a narrow window the tabs draw closer and their type gets
// smaller, so that they all show whole; only when even that is not enough does the bar scroll sideways.
class AppBarTabBar : public QTabBar {
    Q_OBJECT
public:
    static constexpr int maxPadding = 16;
    static constexpr int minPadding = 4;
    static constexpr int minPixelSize = 11;

    explicit AppBarTabBar(const QStringList& texts, int current = 0, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitTabs();
    void restyle(int pixelSize, int padding);

    int m_pixelSize = 0;
    int m_padding = 0;
};
