#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QWidget>
#include <functional>

class QToolButton;

// The bar of a detail screen's pages: one entry per page, an icon over its label, the current entry in
// the accent colour and the others in a light blue-grey, on dark blue-grey. A tap asks for that page.
// Each entry is as wide as its label on one line, the rest of the bar shared out equally, the labels' type
// made smaller (down to the least size) in a narrow bar so that they stay on one line; where even that is
// not enough, the entries share the bar equally, and a label too long for its entry breaks onto a second
// line at a blank, its type shrinking further only when that is not enough, so that narrow windows still
// show every label whole.
class BottomNavigationBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 56;
    static constexpr int iconSize = 24;
    static constexpr int labelPixelSize = 12;
    static constexpr int currentLabelPixelSize = 14;
    static constexpr int minLabelPixelSize = 9;

    struct Item {
        QString label;
        // The icon in the colour given.
        std::function<QPixmap(const QColor&)> icon;
    };

    // A label laid out for its entry: its lines and the font they are drawn in.
    struct FittedLabel {
        QStringList lines;
        QFont font;
    };

    explicit BottomNavigationBar(QList<Item> items, QWidget* parent = nullptr);

    // The entries, in place of those there were.
    void setItems(QList<Item> items);
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    // The entry's button, for the index.
    QToolButton* button(int index) const { return m_buttons.value(index); }
    QColor colorOf(int index) const;

    // The label of an entry `width` wide and `height` high, under an icon, starting from `font`.
    static FittedLabel fitLabel(const QString& label, const QFont& font, int width, int height);

Q_SIGNALS:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();
    void placeEntries();

    QList<Item> m_items;
    QList<QToolButton*> m_buttons;
    int m_currentIndex = 0;
    // The type of the labels, smaller in a narrow bar so that they stay on one line.
    int m_labelPixelSize = labelPixelSize;
};
