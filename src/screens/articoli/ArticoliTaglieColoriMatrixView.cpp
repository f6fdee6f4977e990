/*
 * Draws the quantities of an article's variants as a grid with fixed headers, built from three
 * scroll areas and a painted corner. The constructor creates the labels once; geometryFor()
 * derives the sizes from the widget's width and apply() sets them on the existing labels, at
 * construction and again when a resize changes the result. Scroll bars are hidden, but their
 * values still carry the offsets that follow() copies between the areas. Headers and grid stay
 * aligned because they share the same column width and row height.
 */
#include "screens/articoli/ArticoliTaglieColoriMatrixView.h"

#include "core/DecimalsManager.h"
#include "widgets/AppColors.h"
#include "widgets/MaterialColors.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QEvent>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QtMath>
#include <algorithm>

namespace {
constexpr int headerMaxPixelSize = 16;
constexpr int headerMinPixelSize = 6;
constexpr int headerMaxLines = 3;
// The corner's captions run along its diagonal.
constexpr double cornerTextAngle = 6.759020339048608;

// The corner split along its diagonal: "TAGLIE" above on the right, "COLORI" below on the left.
class Corner : public QWidget {
public:
    Corner() { setObjectName(QStringLiteral("corner")); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), AppColors::accentVeryLight);
        const QPointF topLeft(0, 0), topRight(width(), 0), bottomLeft(0, height()),
            bottomRight(width(), height());
        triangle(p, {topLeft, topRight, bottomRight}, MaterialColors::blueGrey300);
        triangle(p, {topLeft, bottomLeft, bottomRight}, MaterialColors::blueGrey200);
        // Each caption is centred on its triangle's centroid, the mean of the three corners. In a
        // 60 by 30 corner that is (40, 10) for the upper one and (20, 20) for the lower.
        caption(p, QStringLiteral("TAGLIE"), QPointF(width() * 2.0 / 3, height() / 3.0));
        caption(p, QStringLiteral("COLORI"), QPointF(width() / 3.0, height() * 2.0 / 3));
    }

private:
    static void triangle(QPainter& p, const QList<QPointF>& corners, const QColor& color) {
        QPainterPath path;
        path.addPolygon(QPolygonF(corners));
        path.closeSubpath();
        p.fillPath(path, color);
    }

    void caption(QPainter& p, const QString& text, const QPointF& centre) const {
        // Saved and restored so that the second caption does not inherit the first one's
        // translation and rotation.
        p.save();
        QFont f = font();
        // 8 pixels at the matrix's natural size, as the corner grows with it.
        f.setPixelSize(qRound(8.0 * height() / ArticoliTaglieColoriMatrixView::cellHeight));
        p.setFont(f);
        p.setPen(Qt::white);
        p.translate(centre);
        // The constant is in radians and exceeds a full turn: about 387.3 degrees, drawn as 27.3.
        // That is close to the 26.6 degree slope of a 60 by 30 corner's diagonal.
        p.rotate(qRadiansToDegrees(cornerTextAngle));
        // Centred on the origin, which translate() has moved to the caption's centre, so the text
        // turns about its own middle.
        const QRectF box(-width() / 2.0, -height() / 5.0, width(), height() * 2 / 5.0);
        p.drawText(box, Qt::AlignCenter, text);
        p.restore();
    }
};

// The name in a cell of the header's colour; the view gives cell and name their sizes.
ShrinkToFitLabel* headerCell(QWidget* strip, const QString& name, const QColor& background,
                             Qt::Alignment alignment) {
    auto* cell = new QWidget;
    cell->setAutoFillBackground(true);
    QPalette colours = cell->palette();
    colours.setColor(QPalette::Window, background);
    cell->setPalette(colours);
    auto* layout = new QHBoxLayout(cell);
    auto* label = new ShrinkToFitLabel(name, headerMaxPixelSize, headerMinPixelSize);
    label->setMaxLines(headerMaxLines);
    label->setAlignment(alignment);
    label->setObjectName(QStringLiteral("header"));
    // Makes the cell the label's parent; sizeHeaderCell() relies on this to reach the cell from
    // the label.
    layout->addWidget(label);
    strip->layout()->addWidget(cell);
    return label;
}

// Sizes both the cell, found as the label's parent, and the range its text may shrink within. At
// scale 1.5 the range of 16 down to 6 pixels becomes 24 down to 9.
void sizeHeaderCell(ShrinkToFitLabel* label, QSize size, int margin, double scale) {
    label->parentWidget()->setFixedSize(size);
    label->parentWidget()->layout()->setContentsMargins(margin, 0, margin, 0);
    label->setPixelSizes(qRound(headerMaxPixelSize * scale), qRound(headerMinPixelSize * scale));
}

QLabel* quantityCell(const ArticoliTaglieColoriColoriTaglia& cell, bool own) {
    auto* label = new QLabel(DecimalsManager::fmtDQ(cell.esistenza, true, true));
    label->setObjectName(QStringLiteral("cell"));
    // Keeps the variant's article code on the label, which itself shows only the quantity.
    label->setProperty("articolo", cell.articolo);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("QLabel { border: 1px solid %1; background: %2; color: black; }")
                             .arg(MaterialColors::grey300.name(),
                                  own ? MaterialColors::green100.name() : QStringLiteral("transparent")));
    return label;
}

QScrollArea* scrollArea(QWidget* content, const QString& name) {
    auto* area = new QScrollArea;
    area->setObjectName(name);
    area->setFrameShape(QFrame::NoFrame);
    // The content keeps its own size instead of being stretched to the viewport; what exceeds the
    // viewport becomes the scroll range.
    area->setWidgetResizable(false);
    area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    area->setWidget(content);
    // Only the display of the bars is switched off. The QScrollBar objects still hold range and
    // value, which follow() reads and sets.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
}

QWidget* strip(Qt::Orientation orientation) {
    auto* content = new QWidget;
    // The cast gives both branches a common pointer type, which the conditional operator needs.
    QBoxLayout* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(content))
                                                       : new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The strip takes the size its layout asks for, so it grows and shrinks with its cells when
    // apply() resizes them.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return content;
}
} // namespace

ArticoliTaglieColoriMatrixView::ArticoliTaglieColoriMatrixView(const ArticoliTaglieColori::Matrice& matrice,
                                                               const QString& codice, QWidget* parent)
    : QWidget(parent), m_corner(new Corner), m_cells(new QWidget),
      m_quantityPixelSize(QFontInfo(font()).pixelSize()) {
    setObjectName(QStringLiteral("taglieColoriMatrix"));
    // Colour names come from the first size alone, while quantities are placed by their index in
    // each row. Every size must therefore list the same colours in the same order, or a quantity
    // lands beside the wrong name.
    QStringList colori;
    if (!matrice.isEmpty())
        for (const auto& entry : matrice.constFirst().second)
            colori << entry.first;

    QWidget* sizes = strip(Qt::Horizontal);
    for (const auto& [taglia, row] : matrice)
        m_sizeNames << headerCell(sizes, taglia, MaterialColors::blueGrey300, Qt::AlignCenter);
    QWidget* colours = strip(Qt::Vertical);
    for (const QString& colore : colori)
        m_colourNames << headerCell(colours, colore, MaterialColors::blueGrey200,
                                    Qt::AlignLeft | Qt::AlignVCenter);

    m_cells->setObjectName(QStringLiteral("cells"));
    auto* gridLayout = new QGridLayout(m_cells);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    // The outer list runs over sizes and the inner over colours, so the indices swap places in the
    // grid: the second colour of the third size goes to row 1, column 2.
    for (int column = 0; column < matrice.size(); ++column) {
        const auto& row = matrice.at(column).second;
        for (int line = 0; line < row.size(); ++line) {
            const ArticoliTaglieColoriColoriTaglia& cell = row.at(line).second;
            // Appended in step with the grid, so apply() can later resize the cells without
            // looking them up in the layout.
            m_quantities << quantityCell(cell, cell.articolo == codice);
            gridLayout->addWidget(m_quantities.constLast(), line, column);
        }
    }

    m_headerRow = scrollArea(sizes, QStringLiteral("headerRow"));
    m_headerColumn = scrollArea(colours, QStringLiteral("headerColumn"));
    // The colour names only follow the grid.
    m_headerColumn->viewport()->installEventFilter(this);
    // No scroll bars, so that the grid's viewport spans exactly the headers' and offsets match.
    m_grid = scrollArea(m_cells, QStringLiteral("grid"));
    // Sized before the first layout, so that no cell ever shows a default size.
    apply(geometryFor(width()));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_corner, 0, 0);
    layout->addWidget(m_headerRow, 0, 1);
    layout->addWidget(m_headerColumn, 1, 0);
    layout->addWidget(m_grid, 1, 1);
    // Only the grid's column and row take up spare space; the corner and the header thicknesses
    // are fixed by apply().
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 1);

    // Sideways, grid and header row lead each other. Vertically only the grid leads: the colour
    // column has no connection back, which is why eventFilter() stops the wheel there.
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { follow(value, m_headerRow, Qt::Horizontal); });
    connect(m_headerRow->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { follow(value, m_grid, Qt::Horizontal); });
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { follow(value, m_headerColumn, Qt::Vertical); });
}

ArticoliTaglieColoriMatrixView::Geometry ArticoliTaglieColoriMatrixView::geometryFor(int width) const {
    Geometry geometry;
    // A width of 400 stays at scale 1 and the limit of 1.5 is reached at 1200; wider windows only
    // widen the columns.
    geometry.scale = std::clamp(double(width) / naturalWidth, 1.0, maxScale);
    geometry.headerWidth = qRound(headerColumnWidth * geometry.scale);
    geometry.rowHeight = qRound(cellHeight * geometry.scale);
    geometry.columnWidth = qRound(cellWidth * geometry.scale);
    // Guards the division below when there are no sizes.
    if (!m_sizeNames.isEmpty())
        geometry.columnWidth =
            std::max(geometry.columnWidth, int((width - geometry.headerWidth) / m_sizeNames.size()));
    return geometry;
}

void ArticoliTaglieColoriMatrixView::apply(const Geometry& geometry) {
    // Remembered so that resizeEvent() can tell whether a new width changes anything.
    m_geometry = geometry;
    const double scale = geometry.scale;
    m_corner->setFixedSize(geometry.headerWidth, geometry.rowHeight);
    for (ShrinkToFitLabel* name : std::as_const(m_sizeNames))
        sizeHeaderCell(name, {geometry.columnWidth, geometry.rowHeight}, 0, scale);
    for (ShrinkToFitLabel* name : std::as_const(m_colourNames))
        sizeHeaderCell(name, {geometry.headerWidth, geometry.rowHeight}, qRound(4 * scale), scale);
    QFont quantityFont = font();
    // Scaled from the size measured at construction, not from the current one, so repeated resizes
    // do not compound.
    quantityFont.setPixelSize(qRound(m_quantityPixelSize * scale));
    for (QLabel* quantity : std::as_const(m_quantities)) {
        quantity->setFixedSize(geometry.columnWidth, geometry.rowHeight);
        quantity->setFont(quantityFont);
    }
    // Matches the total width of the size strip and the total height of the colour strip, so an
    // offset means the same place in each area.
    m_cells->setFixedSize(int(m_sizeNames.size()) * geometry.columnWidth,
                          int(m_colourNames.size()) * geometry.rowHeight);
    m_headerRow->setFixedHeight(geometry.rowHeight);
    m_headerColumn->setFixedWidth(geometry.headerWidth);
}

void ArticoliTaglieColoriMatrixView::resizeEvent(QResizeEvent* event) {
    // width() is already the new one here. A change of height alone gives an equal geometry, so
    // the labels are not all resized for nothing.
    if (const Geometry geometry = geometryFor(width()); geometry != m_geometry)
        apply(geometry);
    QWidget::resizeEvent(event);
}

void ArticoliTaglieColoriMatrixView::follow(int value, QScrollArea* follower, Qt::Orientation orientation) {
    // setValue() emits valueChanged at once, which would call back in here through the opposite
    // connection. The flag drops that nested call, so a follower that clamps the value cannot push
    // the leader back.
    if (m_following)
        return;
    m_following = true;
    (orientation == Qt::Horizontal ? follower->horizontalScrollBar() : follower->verticalScrollBar())
        ->setValue(value);
    m_following = false;
}

bool ArticoliTaglieColoriMatrixView::eventFilter(QObject* watched, QEvent* event) {
    // Consuming the wheel event keeps the colour names from scrolling away from a grid that would
    // not follow them.
    if (watched == m_headerColumn->viewport() && event->type() == QEvent::Wheel)
        return true;
    return QWidget::eventFilter(watched, event);
}
