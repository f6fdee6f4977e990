#include "widgets/BottomNavigationBar.h"

#include "widgets/AppColors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

BottomNavigationBar::BottomNavigationBar(QList<Item> items, QWidget* parent)
    : QWidget(parent), m_items(std::move(items)) {
    setObjectName(QStringLiteral("bottomNavigationBar"));
    setFixedHeight(barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < m_items.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("bottomNavigationItem"));
        button->setText(m_items.at(i).label);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(iconSize, iconSize));
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(button, &QToolButton::clicked, this, [this, i] { Q_EMIT tapped(i); });
        row->addWidget(button, 1);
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

void BottomNavigationBar::restyle() {
    for (int i = 0; i < m_buttons.size(); ++i) {
        const QColor color = colorOf(i);
        QToolButton* button = m_buttons.at(i);
        if (m_items.at(i).icon)
            button->setIcon(QIcon(m_items.at(i).icon(color)));
        QFont font = button->font();
        font.setPixelSize(i == m_currentIndex ? 14 : 12);
        button->setFont(font);
        button->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; border: none; background: transparent; }")
                .arg(color.name()));
    }
}

void BottomNavigationBar::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), AppColors::primaryDark);
}
