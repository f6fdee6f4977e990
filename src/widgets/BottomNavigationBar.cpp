#include "widgets/BottomNavigationBar.h"

#include "widgets/AppColors.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {
constexpr int barIconGap = 2;
constexpr int barSidePadding = 2;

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
    for (qsizetype at = label.indexOf(QLatin1Char(' ')); at > 0;
         at = label.indexOf(QLatin1Char(' '), at + 1)) {
        const QStringList lines{label.left(at), label.mid(at + 1)};
        const int width = widestLine(lines, metrics);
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
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    setItems(std::move(items));
}

void BottomNavigationBar::setItems(QList<Item> items) {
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
        // Each entry takes an equal share of the bar, whatever its label asks for.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        connect(button, &QToolButton::clicked, this, [this, i] { Q_EMIT tapped(i); });
        static_cast<QHBoxLayout*>(layout())->addWidget(button, 1);
        m_buttons << button;
    }
    restyle();
}

void BottomNavigationBar::setCurrentIndex(int index) {
    m_currentIndex = index;
    restyle();
}

QColor BottomNavigationBar::colorOf(int index) const {
    return index == m_currentIndex ? AppColors::accent : AppColors::primaryLight;
}

BottomNavigationBar::FittedLabel BottomNavigationBar::fitLabel(const QString& label, const QFont& font,
                                                               int width, int height) {
    const int room = width - 2 * barSidePadding;
    const int textRoom = height - iconSize - barIconGap;
    QFont fitted = font;
    for (int size = font.pixelSize(); size >= minLabelPixelSize; --size) {
        fitted.setPixelSize(size);
        const QFontMetrics metrics(fitted);
        if (metrics.horizontalAdvance(label) <= room)
            return {{label}, fitted};
        const QStringList lines = twoLines(label, metrics);
        if (widestLine(lines, metrics) <= room && int(lines.size()) * metrics.height() <= textRoom)
            return {lines, fitted};
    }
    fitted.setPixelSize(minLabelPixelSize);
    return {{QFontMetrics(fitted).elidedText(label, Qt::ElideRight, room)}, fitted};
}

void BottomNavigationBar::restyle() {
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QColor color = colorOf(i);
        auto* button = static_cast<BarEntry*>(m_buttons.at(i));
        if (m_items.at(i).icon)
            button->setIcon(QIcon(m_items.at(i).icon(color)));
        QFont font = button->font();
        font.setPixelSize(i == m_currentIndex ? currentLabelPixelSize : labelPixelSize);
        button->setFont(font);
        button->setColor(color);
    }
}

void BottomNavigationBar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), AppColors::primaryDark);
}
