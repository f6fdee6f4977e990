/*
 * Holds the parts of a title and turns them into the widget for the title place. Without a title
 * widget, each call of content builds a new column, so a later setContent leaves a column already
 * built as it was.
 */
#include "shell/AppBarProvider.h"

#include "core/StringUtils.h"
#include "widgets/MaterialColors.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QLabel>
#include <QVBoxLayout>

void AppBarProvider::setContent(const QString& subtitle, const QString& title, QWidget* titleWidget) {
    this->subtitle = subtitle;
    this->title = title;
    this->titleWidget = titleWidget;
}

QWidget* AppBarProvider::content(QWidget* parent) const {
    // The pointer reads null once the widget is destroyed, and the title column is then built
    // instead. A widget returned here is not given to `parent`.
    if (titleWidget)
        return titleWidget;
    auto* column = new QWidget(parent);
    column->setObjectName(QStringLiteral("appBarTitle"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // With the stretch at the end, this centres the labels vertically.
    layout->addStretch();
    auto* titleLabel = new ShrinkToFitLabel(title, titleMaxPixelSize, titleMinPixelSize, column);
    titleLabel->setColor(Qt::white);
    layout->addWidget(titleLabel);
    if (StringUtils::isNotEmpty(subtitle)) {
        auto* subtitleLabel = new QLabel(subtitle, column);
        QFont font = subtitleLabel->font();
        font.setPixelSize(subtitlePixelSize);
        subtitleLabel->setFont(font);
        QPalette colours = subtitleLabel->palette();
        colours.setColor(QPalette::WindowText, MaterialColors::grey300);
        subtitleLabel->setPalette(colours);
        layout->addWidget(subtitleLabel);
    }
    layout->addStretch();
    return column;
}
