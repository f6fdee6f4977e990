/*
 * Builds the widgets of category browsing: a plain label for the header, and tappable InkWell
 * surfaces for the category and back entries. tappable() creates the surface and binds the
 * caller's action, then each builder sets sizes and lays its content out on it. The widgets are
 * returned without a parent, so the caller has to place them in a layout or own them otherwise.
 */
#include "screens/articoli/CategorieListRows.h"

#include "widgets/AppIcons.h"
#include "widgets/InkWell.h"
#include "widgets/ShrinkToFitLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
const QColor grey500(0x9E, 0x9E, 0x9E);
const QColor grey600(0x75, 0x75, 0x75);
const QColor yellow100(0xFF, 0xF9, 0xC4);
constexpr int namePixelSize = 21; // 16 points
constexpr int nameMinPixelSize = 9;

QLabel* chevron(bool right, const QColor& color) {
    auto* icon = new QLabel;
    // `color` is captured by reference, so the drawing must run before chevron() returns. The two
    // arrows mirror each other about x = 12, the middle of the 24 grid: the right tip is at 15,
    // the left one at 9.
    icon->setPixmap(AppIcons::drawOnGrid(24, [right, &color](QPainter& p) {
        p.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPolygonF arrow =
            right ? QPolygonF{{9, 6}, {15, 12}, {9, 18}} : QPolygonF{{15, 6}, {9, 12}, {15, 18}};
        p.drawPolyline(arrow);
    }));
    return icon;
}

InkWell* tappable(std::function<void()> onTap) {
    auto* row = new InkWell;
    // The row is also the context object, so the connection and the stored action go away with it.
    QObject::connect(row, &InkWell::tapped, row, std::move(onTap));
    return row;
}
} // namespace

QWidget* CategorieListRows::header(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("categorieHeader"));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(headerMinHeight);
    label->setStyleSheet(
        QStringLiteral("background: %1; color: white; font-weight: 600;").arg(grey500.name()));
    return label;
}

QWidget* CategorieListRows::category(const QString& text, std::function<void()> onTap) {
    InkWell* row = tappable(std::move(onTap));
    row->setObjectName(QStringLiteral("categoriaRow"));
    row->setMinimumHeight(categoryMinHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 8, 0);
    // The row also serves as a grid tile and a strip tile, narrower than a long name: the name wraps
    // onto a second line and shrinks before it is cut.
    auto* label = new ShrinkToFitLabel(text, namePixelSize, nameMinPixelSize);
    label->setObjectName(QStringLiteral("categoria"));
    label->setMaxLines(2);
    layout->addWidget(label, 1);
    layout->addWidget(chevron(true, grey600));
    return row;
}

QWidget* CategorieListRows::back(std::function<void()> onTap) {
    InkWell* row = tappable(std::move(onTap));
    row->setObjectName(QStringLiteral("categorieBackRow"));
    row->setMinimumHeight(backMinHeight);
    row->setBackground(yellow100);
    auto* layout = new QHBoxLayout(row);
    // Mirrors the margins of category(): the narrow 8 is on the chevron's side in both rows.
    layout->setContentsMargins(8, 0, 16, 0);
    layout->addWidget(chevron(false, Qt::black));
    layout->addWidget(new QLabel(backText), 1);
    return row;
}

QWidget* CategorieListRows::backCard(std::function<void()> onTap) {
    InkWell* card = tappable(std::move(onTap));
    card->setObjectName(QStringLiteral("ArticoliCategoryCardGoBack"));
    card->setMinimumSize(180, 180);
    auto* layout = new QHBoxLayout(card);
    auto* circle = new QLabel;
    circle->setFixedSize(120, 120);
    circle->setAlignment(Qt::AlignCenter);
    circle->setPixmap(AppIcons::pixmap(AppIcons::Icon::ArrowBack, 48, Qt::black));
    // The radius is half the fixed size of 120, which makes the label a circle; change the two
    // together.
    circle->setStyleSheet(QStringLiteral("background: %1; border-radius: 60px;").arg(yellow100.name()));
    layout->addWidget(circle, 0, Qt::AlignCenter);
    return card;
}
