/*
 * Builds the widget tree of an information row. A subclass's constructor fills ItemInfoCell values
 * and calls setCells(), which puts an optional header above the row and calls buildCell() for each
 * cell; that in turn stacks buildTitle() over buildContent() inside an InkWell. The height and
 * padding in m_frame are read while the cells are built, so changing them afterwards does not
 * alter a finished row.
 */
#include "shell/ItemInfoBase.h"

#include "shell/ItemInfoHeader.h"
#include "widgets/InkWell.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int valueMinPixelSize = 12;
constexpr int valueMaxPixelSize = 18;
constexpr int infoTitlePixelSize = 10;
// A title in a narrow cell shrinks to this before it is cut.
constexpr int infoTitleMinPixelSize = 8;

QWidget* cellDivider(bool vertical) {
    auto* line = new QWidget;
    line->setObjectName(QStringLiteral("infoDivider"));
    if (vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    return line;
}
} // namespace

ItemInfoBase::ItemInfoBase(Frame frame, QWidget* parent) : QWidget(parent), m_frame(std::move(frame)) {}

QWidget* ItemInfoBase::buildTitle(const QString& title, const QColor& color, const QMargins& padding) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(padding);
    auto* caption = new ShrinkToFitLabel(title.toUpper(), infoTitlePixelSize, infoTitleMinPixelSize);
    caption->setObjectName(QStringLiteral("infoTitle"));
    caption->setColor(color);
    layout->addWidget(caption);
    return box;
}

QWidget* ItemInfoBase::buildContent(const ItemInfoCell& cell) {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    // A given view replaces the text altogether: value, size, weight and colour are then ignored,
    // and the box becomes the view's parent.
    if (cell.valueView) {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(cell.valueView);
        return box;
    }
    layout->setContentsMargins(4, 0, 4, 0);
    const int size = cell.valueFontSize.value_or(valueMaxPixelSize);
    QWidget* value = nullptr;
    if (cell.multiline) {
        auto* label = new QLabel(cell.value);
        label->setWordWrap(true);
        QFont font = label->font();
        font.setPixelSize(size);
        font.setWeight(cell.bold ? QFont::Bold : QFont::Normal);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(cell.valueColor.name(QColor::HexArgb)));
        value = label;
    } else {
        // The lower bound may not exceed the size asked for: 18 can shrink to 12, while 10 gives
        // 10 for both and does not shrink.
        auto* label = new ShrinkToFitLabel(cell.value, size, std::min(size, valueMinPixelSize));
        QFont font = label->font();
        font.setWeight(cell.bold ? QFont::Bold : QFont::Normal);
        label->setFont(font);
        label->setColor(cell.valueColor);
        value = label;
    }
    value->setObjectName(QStringLiteral("infoValue"));
    layout->addWidget(value, 1, Qt::AlignVCenter);
    return box;
}

QWidget* ItemInfoBase::buildCell(const ItemInfoCell& cell) const {
    auto* ink = new InkWell;
    ink->setObjectName(QStringLiteral("infoCell"));
    // The divider lies within this height: of 50 px, caption and value share 49 unless the divider
    // is skipped.
    ink->setFixedHeight(m_frame.height);
    ink->setBackground(cell.background);
    ink->setTapAction(cell.onTap);
    if (cell.onLongPress)
        connect(ink, &InkWell::longPressed, ink, cell.onLongPress);
    auto* outer = new QVBoxLayout(ink);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    if (!cell.hideTitle)
        column->addWidget(buildTitle(cell.title, cell.titleColor, m_frame.titlePadding));
    column->addWidget(buildContent(cell), 1);
    row->addLayout(column, 1);
    if (cell.trailing)
        row->addWidget(cell.trailing);
    outer->addLayout(row, 1);
    if (!cell.skipDivider)
        outer->addWidget(cellDivider(false));
    return ink;
}

void ItemInfoBase::setCells(const QList<ItemInfoCell>& cells, QWidget* end) {
    // Installs the widget's layout. A widget takes just one, so a second call could not replace
    // the first.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const bool withHeader = !m_frame.header.isEmpty();
    if (withHeader)
        column->addWidget(ItemInfoHeader::normal(m_frame.header));
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            row->addWidget(cellDivider(true));
        QWidget* cell = buildCell(cells.at(i));
        // Above 0 the width wins and flex is ignored; 0 and -1 both lead to the flex branch.
        if (cells.at(i).width > 0) {
            if (cells.at(i).widensToValue)
                cell->setMinimumWidth(cells.at(i).width);
            else
                cell->setFixedWidth(cells.at(i).width);
            row->addWidget(cell);
        } else {
            row->addWidget(cell, cells.at(i).flex);
        }
    }
    // The stretch takes up the rest of the row, so five cells of 60 px stay together at the left
    // instead of being spread over a wide row.
    if (cells.size() > 0 && cells.constLast().width > 0)
        row->addStretch(1);
    if (end)
        row->addWidget(end);
    column->addLayout(row);
    setFixedHeight(m_frame.height + (withHeader ? ItemInfoHeader::barHeight : 0));
}
