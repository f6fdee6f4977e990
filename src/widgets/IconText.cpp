#include "widgets/IconText.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int gap = 4;
constexpr int iconSize = 16;
} // namespace

IconText::IconText(const QIcon& icon, const QString& text, int size, const QColor& color, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(iconSize, iconSize));
    row->addWidget(iconLabel);
    m_text = new QLabel(text, this);
    QFont font = m_text->font();
    font.setPixelSize(size);
    m_text->setFont(font);
    m_text->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    row->addWidget(m_text, 1);
}

QString IconText::text() const {
    return m_text->text();
}
