/*
 * Lays out and paints a row of icon-and-label entries and reports the index of the one tapped.
 * setItems() rebuilds the buttons; that, a resize or a new current index leads to placeEntries(),
 * which picks a type size, sets the widths and ends in restyle() for icons, fonts and colours.
 * Each entry then fits its label again with fitLabel() when painting, so the text follows the size
 * the entry really has.
 */
#include "widgets/BottomNavigationBar.h"

#include "widgets/AppColors.h"

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>

namespace {
constexpr int barIconGap = 2;
constexpr int barSidePadding = 2;
// Kept clear on either side of a label when the bar has room for it.
constexpr int entryMargin = 4;

int widestLine(const QStringList& lines, const QFontMetrics& metrics) {
    int widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The label in two lines broken at the blank that leaves the shorter longest line; one line when it
// has no blank.
QStringList twoLines(const QString& label, const QFontMetrics& metrics) {
    QStringList best{label};
    int bestWidth = metrics.horizontalAdvance(label);
    // A blank at the very start ends the search at once, leaving the label on one line.
    for (qsizetype at = label.indexOf(QLatin1Char(' ')); at > 0;
         at = label.indexOf(QLatin1Char(' '), at + 1)) {
        const QStringList lines{label.left(at), label.mid(at + 1)};
        const int width = widestLine(lines, metrics);
        // With words 30, 20 and 25 wide and blanks of 4, breaking after the first gives a longest
        // line of 49 and after the second 54, so the first break is kept. On a tie the earlier one
        // stays.
        if (width < bestWidth) {
            best = lines;
            bestWidth = width;
        }
    }
    return best;
}

// An entry of the bar: the icon with its label under it, the label as fitted to the entry's size.
class BarEntry : public QToolButton {
public:
    explicit BarEntry(QWidget* parent) : QToolButton(parent) {}

    void setColor(const QColor& color) {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const BottomNavigationBar::FittedLabel fitted =
            BottomNavigationBar::fitLabel(text(), font(), width(), height());
        const QFontMetrics metrics(fitted.font);
        const int textHeight = int(fitted.lines.size()) * metrics.height();
        // Icon, gap and all text lines are centred as one block, so a label in two lines pushes
        // the icon up.
        int y = (height() - iconSize().height() - barIconGap - textHeight) / 2;
        QPainter painter(this);
        const QPixmap pixmap = icon().pixmap(iconSize());
        painter.drawPixmap((width() - iconSize().width()) / 2, y, pixmap);
        y += iconSize().height() + barIconGap;
        painter.setFont(fitted.font);
        painter.setPen(m_color);
        for (const QString& line : fitted.lines) {
            painter.drawText(QRect(0, y, width(), metrics.height()), Qt::AlignCenter, line);
            y += metrics.height();
        }
    }

private:
    QColor m_color;
};
} // namespace

BottomNavigationBar::BottomNavigationBar(QList<Item> items, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bottomNavigationBar"));
    setFixedHeight(barHeight);
    setItems(std::move(items));
}

void BottomNavigationBar::setItems(QList<Item> items) {
    // Deletes the old buttons at once, which also drops their connections and the indexes captured
    // in them.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items = std::move(items);
    for (int i = 0; i < m_items.size(); ++i) {
        auto* button = new BarEntry(this);
        button->setObjectName(QStringLiteral("bottomNavigationItem"));
        button->setText(m_items.at(i).label);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(iconSize, iconSize));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, i] { Q_EMIT tapped(i); });
        // A child added to a parent that is already visible stays hidden until shown.
        button->show();
        m_buttons << button;
    }
    placeEntries();
}

void BottomNavigationBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeEntries();
}

void BottomNavigationBar::placeEntries() {
    // The largest type at which every label fits on one line, each entry as wide as its label and the
    // rest of the bar shared out equally; when none does, the entries share the bar equally and long
    // labels break.
    const int count = static_cast<int>(m_buttons.size());
    // Goes down one pixel at a time and stops at the first size whose total fits the bar.
    for (int size = labelPixelSize; size >= minLabelPixelSize; --size) {
        QList<int> natural;
        int total = 0;
        for (int i = 0; i < count; ++i) {
            QFont font = m_buttons.at(i)->font();
            // The current entry keeps the same difference in size from the others at each step, so
            // its larger or smaller label is measured as it will be drawn.
            font.setPixelSize(i == m_currentIndex ? size + currentLabelPixelSize - labelPixelSize : size);
            natural << QFontMetrics(font).horizontalAdvance(m_items.at(i).label) + 2 * barSidePadding +
                           2 * entryMargin;
            total += natural.constLast();
        }
        if (total > width())
            continue;
        m_labelPixelSize = size;
        int x = 0;
        int labels = 0;
        for (int i = 0; i < count; ++i) {
            labels += natural.at(i);
            // The edges are computed from running totals, so rounding never leaves a gap. Three
            // entries of 30 in a bar of 100 leave 10 to share: the right edges fall at 33, 66 and
            // 100, and the last entry takes the spare pixel.
            const int right = labels + (width() - total) * (i + 1) / count;
            m_buttons.at(i)->setGeometry(x, 0, right - x, height());
            x = right;
        }
        restyle();
        return;
    }
    // No common size fits, so the labels start from the full size and fitLabel() breaks or shrinks
    // each one on its own.
    m_labelPixelSize = labelPixelSize;
    // Widths are differences between rounded edges: 100 shared by three gives 33, 33 and 34.
    for (int i = 0; i < count; ++i)
        m_buttons.at(i)->setGeometry(width() * i / count, 0, width() * (i + 1) / count - width() * i / count,
                                     height());
    restyle();
}

void BottomNavigationBar::setCurrentIndex(int index) {
    m_currentIndex = index;
    // The current label has its own size, so a new index can change the widths and even the common
    // type size, not just the colours.
    placeEntries();
}

QColor BottomNavigationBar::colorOf(int index) const {
    // An index that matches no entry leaves them all in the plain colour.
    return index == m_currentIndex ? AppColors::accent : AppColors::primaryLight;
}

BottomNavigationBar::FittedLabel BottomNavigationBar::fitLabel(const QString& label, const QFont& font,
                                                               int width, int height) {
    const int room = width - 2 * barSidePadding;
    const int textRoom = height - iconSize - barIconGap;
    QFont fitted = font;
    // At each size one line is tried before two, so a label breaks before it shrinks further. A
    // font set in points reports a pixel size of -1, which skips the loop and goes straight to the
    // elided text.
    for (int size = font.pixelSize(); size >= minLabelPixelSize; --size) {
        fitted.setPixelSize(size);
        const QFontMetrics metrics(fitted);
        if (metrics.horizontalAdvance(label) <= room)
            return {{label}, fitted};
        const QStringList lines = twoLines(label, metrics);
        // The height is checked as well as the width, since two lines may not fit under the icon.
        if (widestLine(lines, metrics) <= room && int(lines.size()) * metrics.height() <= textRoom)
            return {lines, fitted};
    }
    fitted.setPixelSize(minLabelPixelSize);
    return {{QFontMetrics(fitted).elidedText(label, Qt::ElideRight, room)}, fitted};
}

void BottomNavigationBar::restyle() {
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QColor color = colorOf(i);
        // The cast holds because setItems() puts nothing but BarEntry objects in the list.
        auto* button = static_cast<BarEntry*>(m_buttons.at(i));
        // An item without an icon function keeps its button's empty icon, but its space is still
        // reserved when painting.
        if (m_items.at(i).icon)
            button->setIcon(QIcon(m_items.at(i).icon(color)));
        QFont font = button->font();
        font.setPixelSize(i == m_currentIndex ? m_labelPixelSize + currentLabelPixelSize - labelPixelSize
                                              : m_labelPixelSize);
        button->setFont(font);
        button->setColor(color);
    }
}

void BottomNavigationBar::paintEvent(QPaintEvent*) {
    // Painted before the entries, which are children and draw only their icon and text over it.
    QPainter(this).fillRect(rect(), AppColors::primaryDark);
}
