/*
 * Builds a coloured title bar, with three factories that differ just in their colours.
 */
#include "shell/ItemInfoHeader.h"

#include <QLabel>
#include <QVBoxLayout>

ItemInfoHeader::ItemInfoHeader(const QString& title, const QColor& background, const QColor& textColor,
                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("infoHeader"));
    // An empty title collapses the bar to no height and leaves it without a layout or label, so it
    // can stay in a column unseen.
    if (title.isEmpty()) {
        setFixedHeight(0);
        return;
    }
    setFixedHeight(barHeight);
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("ItemInfoHeader { background: %1; }").arg(background.name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title.toUpper());
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(textColor.name()));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

// The bar has no parent yet: the caller owns it until a layout or parent takes it over.
ItemInfoHeader* ItemInfoHeader::normal(const QString& title) {
    return new ItemInfoHeader(title, QColor(0x90A4AE), Qt::white);
}

ItemInfoHeader* ItemInfoHeader::grey(const QString& title) {
    return new ItemInfoHeader(title, QColor(0xE0E0E0), Qt::black);
}

ItemInfoHeader* ItemInfoHeader::accent(const QString& title) {
    return new ItemInfoHeader(title, QColor(0xF7BC88), Qt::white);
}
