/*
 * Builds and paints the two forms of the bar. The constructor fixes the form, and m_filled carries
 * that choice to paintEvent. The filled form has no child widgets and is painted by hand; the
 * other paints nothing, so what lies behind it shows through, and leaves its one button to a
 * layout.
 */
#include "shell/SimpleAppBar.h"

#include "widgets/AppColors.h"
#include "widgets/AppIcons.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

namespace {
constexpr int barBackIconSize = 24;
constexpr int backButtonSize = 48;
} // namespace

// The height takes in the shadow, 56 + 4 = 60 pixels, because a widget cannot paint outside its
// own rectangle.
SimpleAppBar::SimpleAppBar(QWidget* parent) : QWidget(parent), m_filled(true) {
    setFixedHeight(barHeight + shadowHeight);
}

SimpleAppBar::SimpleAppBar(std::function<void()> onBack, QWidget* parent) : QWidget(parent), m_filled(false) {
    setFixedHeight(barHeight);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setToolTip(QStringLiteral("Indietro"));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFocusPolicy(Qt::NoFocus);
    m_back->setIcon(AppIcons::icon(AppIcons::Icon::ArrowBack, barBackIconSize, Qt::white));
    m_back->setIconSize(QSize(barBackIconSize, barBackIconSize));
    m_back->setFixedSize(backButtonSize, backButtonSize);
    // A radius of half the button's side, 48 / 2 = 24, turns the square hover and press background
    // into a circle.
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: %1px; }"
                                         "QToolButton:hover { background: rgba(255, 255, 255, 25); }"
                                         "QToolButton:pressed { background: rgba(255, 255, 255, 60); }")
                              .arg(backButtonSize / 2));
    // The callback moves into the connection and lives as long as it does. An empty function is
    // accepted: the tap then does nothing.
    connect(m_back, &QToolButton::clicked, this, [onBack = std::move(onBack)] {
        if (onBack)
            onBack();
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->addWidget(m_back, 0, Qt::AlignVCenter);
    layout->addStretch();
}

void SimpleAppBar::paintEvent(QPaintEvent*) {
    if (!m_filled)
        return;
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), barHeight), AppColors::primary);
    // The bar's elevation: a soft shadow over the page below it.
    QLinearGradient shadow(0, barHeight, 0, barHeight + shadowHeight);
    shadow.setColorAt(0, QColor(0, 0, 0, 60));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRect(0, barHeight, width(), shadowHeight), shadow);
}
