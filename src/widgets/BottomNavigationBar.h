#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <functional>

class QToolButton;

// The bar of a detail screen's pages: one entry per page, an icon over its label, the current entry in
// the accent colour and the others in a light blue-grey, on dark blue-grey. A tap asks for that page.
class BottomNavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 56;
    static constexpr int iconSize = 24;

    struct Item {
        QString label;
        // The icon in the colour given.
        std::function<QPixmap(const QColor&)> icon;
    };

    explicit BottomNavigationBar(QList<Item> items, QWidget* parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    // The entry's button, for the index.
    QToolButton* button(int index) const { return m_buttons.value(index); }
    QColor colorOf(int index) const;

Q_SIGNALS:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    QList<Item> m_items;
    QList<QToolButton*> m_buttons;
    int m_currentIndex = 0;
};
