#include "widgets/ArticoliListItemInfos.h"

#include "widgets/AppIcons.h"
#include "widgets/HorizontalSwipe.h"
#include "widgets/MaterialColors.h"
#include "widgets/TextSmall.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int sectionGap = 10;
constexpr int iconGap = 2;
constexpr int iconSize = 12;

void addSection(QHBoxLayout* row, AppIcons::Icon icon, const QString& text) {
    if (text.isEmpty())
        return;
    auto* host = row->parentWidget();
    row->addSpacing(sectionGap);
    auto* iconLabel = new QLabel(host);
    iconLabel->setPixmap(AppIcons::pixmap(icon, iconSize, MaterialColors::grey600));
    row->addWidget(iconLabel);
    row->addSpacing(iconGap);
    row->addWidget(new TextSmall(text, MaterialColors::grey600, host));
}
} // namespace

ArticoliListItemInfos::ArticoliListItemInfos(const std::optional<QString>& codice,
                                             const QString& codStrutturato, const QString& barcode,
                                             QWidget* parent)
    : QScrollArea(parent) {
    HorizontalSwipe::setOwnsHorizontalDrag(this, true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);

    auto* line = new QWidget(this);
    line->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new TextSmall(codice, MaterialColors::grey600, line));
    addSection(row, AppIcons::Icon::Label, codStrutturato);
    addSection(row, AppIcons::Icon::Barcode, barcode);
    row->addStretch();
    setWidget(line);
    setFixedHeight(line->sizeHint().height());
}

QStringList ArticoliListItemInfos::texts() const {
    QStringList result;
    for (const auto* label : widget()->findChildren<TextSmall*>())
        result << label->text();
    return result;
}

QSize ArticoliListItemInfos::sizeHint() const {
    return widget()->sizeHint();
}
