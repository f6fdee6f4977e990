#include "shell/LazyListView.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
constexpr int rows = 300;

// Rows of three heights, so that a row bound to another index must take that index's height.
int rowHeight(int index) {
    return 30 + 10 * (index % 3);
}

QString rowText(int index) {
    return QStringLiteral("Riga %1").arg(index);
}

void showRow(QLabel* label, int index) {
    label->setText(rowText(index));
    label->setFixedHeight(rowHeight(index));
}

// A list of labels that counts the rows it builds; `bindable` decides which spare rows may be bound.
struct LabelList {
    explicit LabelList(std::function<bool(int index)> bindable) {
        view = new LazyListView(LazyListView::Mode::List, [this](int index) {
            ++built;
            auto* label = new QLabel;
            showRow(label, index);
            return label;
        });
        view->setCellBinder([bindable = std::move(bindable)](QWidget* cell, int index) {
            auto* label = qobject_cast<QLabel*>(cell);
            if (!label || !bindable(index))
                return false;
            showRow(label, index);
            return true;
        });
        view->resize(300, 400);
        view->setCount(rows);
        view->show();
        processEventsFor(10ms);
    }
    ~LabelList() { delete view; }

    // Scrolls like a wheel, a notch at a time, from where the list is until it reaches or passes `pixels`.
    void wheelTo(int pixels) {
        QScrollBar* bar = view->verticalScrollBar();
        const bool down = pixels > bar->value();
        while (down ? bar->value() < pixels : bar->value() > pixels) {
            const QPointF at(10, 10);
            QWheelEvent wheel(at, view->viewport()->mapToGlobal(at), {}, {0, down ? -120 : 120}, Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            const int before = bar->value();
            QApplication::sendEvent(view->viewport(), &wheel);
            QApplication::processEvents();
            if (bar->value() == before)
                break;
        }
        processEventsFor(1ms);
    }

    // Each row in view shows its own text at its own height, one below the other.
    void expectRowsInPlace() const {
        const auto& cells = view->builtCells();
        ASSERT_FALSE(cells.isEmpty());
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            auto* label = qobject_cast<QLabel*>(it.value());
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(label->isVisible());
            EXPECT_EQ(label->text(), rowText(it.key()));
            EXPECT_EQ(label->height(), rowHeight(it.key())) << it.key();
            if (cells.contains(it.key() + 1)) {
                EXPECT_EQ(label->geometry().bottom() + 1, cells.value(it.key() + 1)->y()) << it.key();
            }
        }
        for (QWidget* spare : view->spareCells())
            EXPECT_FALSE(spare->isVisible());
    }

    LazyListView* view = nullptr;
    int built = 0;
};
} // namespace

TEST(LazyListViewTest, RowsLeavingTheViewAreBoundToTheRowsComingIntoItAndShowThemWhole) {
    LabelList list([](int) { return true; });
    const int firstScreen = list.built;
    list.expectRowsInPlace();

    list.wheelTo(list.view->verticalScrollBar()->maximum());
    EXPECT_EQ(list.view->builtCells().count(rows - 1), 1);
    list.expectRowsInPlace();
    list.wheelTo(list.view->verticalScrollBar()->maximum() / 2);
    list.expectRowsInPlace();
    list.wheelTo(0);
    list.expectRowsInPlace();

    // Only a few rows beyond the first screen were ever built for 300 scrolled through twice; the spares
    // wait hidden and stay few.
    EXPECT_LE(list.built, firstScreen + LazyListView::minSpareCells);
    EXPECT_LE(list.view->spareCells().size(),
              std::max<qsizetype>(LazyListView::minSpareCells, list.view->builtCells().size()));
}

TEST(LazyListViewTest, ARowTheBinderRefusesIsBuiltAndARowWithoutBinderIsDeleted) {
    // Every tenth row cannot be shown by a spare: it is built, and the rest still bind.
    LabelList list([](int index) { return index % 10 != 0; });
    list.wheelTo(list.view->verticalScrollBar()->maximum());
    list.expectRowsInPlace();
    EXPECT_GE(list.built, rows / 10);
    EXPECT_LT(list.built, rows / 2);

    list.view->setCellBinder({});
    QPointer<QWidget> top = list.view->builtCells().value(rows - 1);
    ASSERT_FALSE(top.isNull());
    list.wheelTo(0);
    processEventsFor(10ms);
    EXPECT_TRUE(top.isNull());
    list.expectRowsInPlace();
}
