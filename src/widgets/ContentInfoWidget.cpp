/*
 * Stacks the optional icon, the optional animation and the message in one column, with equal
 * stretches above and below that keep the group in the middle. The parts are fixed at
 * construction. Both pictures are shown when both are given, the icon first.
 */
#include "widgets/ContentInfoWidget.h"

#include "widgets/LottieAnimationWidget.h"
#include "widgets/MaterialColors.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int infoIconSize = 100;
constexpr int infoMessagePixelSize = 16;
constexpr int infoGap = 10;
} // namespace

ContentInfoWidget::ContentInfoWidget(const QString& message, std::optional<AppIcons::Icon> icon,
                                     const QString& animationName, QWidget* parent)
    : QWidget(parent), m_icon(icon) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addStretch();
    if (icon) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setPixmap(AppIcons::pixmap(*icon, infoIconSize, MaterialColors::grey300));
        column->addWidget(iconLabel, 0, Qt::AlignHCenter);
    }
    // An empty name means no animation, and m_animation stays null.
    if (!animationName.isEmpty()) {
        m_animation = new LottieAnimationWidget(animationName, this);
        column->addWidget(m_animation, 0, Qt::AlignHCenter);
    }
    // The label is created even for an empty message, since message() reads its text back from it.
    m_message = new QLabel(message, this);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    QFont font = m_message->font();
    font.setPixelSize(infoMessagePixelSize);
    m_message->setFont(font);
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(MaterialColors::grey500.name()));
    // An empty message shows the picture alone, without the gap below it.
    m_message->setVisible(!message.isEmpty());
    // The gap belongs to the layout and would stay when the label is hidden, so it is added only
    // with a message.
    if (!message.isEmpty())
        column->addSpacing(infoGap);
    column->addWidget(m_message);
    column->addStretch();
}

QString ContentInfoWidget::message() const {
    return m_message->text();
}
