/*
 * Checks that lists can be scrolled by dragging with the mouse while an OVMCustomScrollBehavior
 * exists, and that text editors are left out. The tests call nothing on the object; its being
 * alive is enough. One test looks at which viewports have a grabbed scroller gesture, the other
 * sends mouse events and waits for the scroll bar to move.
 */
#include "shell/OVMCustomScrollBehavior.h"
#include "QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QScroller>
#include <QThread>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
QListWidget* longList(QWidget* parent) {
    auto* list = new QListWidget(parent);
    for (int row = 0; row < 200; ++row)
        list->addItem(QStringLiteral("Riga %1").arg(row));
    return list;
}

void mouse(QWidget* target, QEvent::Type type, QPoint at) {
    // Qt reports the buttons held after the event, so a release of the only button must carry
    // none.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

bool dragScrolling(QWidget* viewport) {
    // A scroller reacts to input only once a gesture is grabbed for it, so both are required.
    // hasScroller comes first so that a viewport without a scroller simply gives false.
    return QScroller::hasScroller(viewport) && QScroller::grabbedGesture(viewport) != Qt::GestureType{};
}
} // namespace

TEST(OVMCustomScrollBehavior, ListsScrollByMouseDragButTextEditorsKeepSelecting) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QListWidget* before = longList(&window);
    layout->addWidget(before);
    // One list exists before the behaviour and the other is added after it, as both orders must
    // work.
    OVMCustomScrollBehavior behaviour;
    QListWidget* after = longList(&window);
    auto* editor = new QPlainTextEdit(&window);
    layout->addWidget(after);
    layout->addWidget(editor);
    window.show();

    EXPECT_TRUE(dragScrolling(before->viewport()));
    EXPECT_TRUE(dragScrolling(after->viewport()));
    EXPECT_FALSE(dragScrolling(editor->viewport()));
}

TEST(OVMCustomScrollBehavior, DraggingWithTheMouseScrollsTheList) {
    OVMCustomScrollBehavior behaviour;
    QWidget window;
    QListWidget* list = longList(&window);
    list->setGeometry(0, 0, 200, 300);
    window.resize(200, 300);
    window.show();
    QWidget* viewport = list->viewport();

    mouse(viewport, QEvent::MouseButtonPress, {100, 250});
    // The drag is spread over 21 moves, from y 240 to 40, with the loop running before each, so
    // the scroller sees a movement in time and not one jump. Dragging upwards moves the list
    // towards its end.
    for (int y = 240; y >= 40; y -= 10) {
        processEventsFor(10ms);
        mouse(viewport, QEvent::MouseMove, {100, y});
    }
    mouse(viewport, QEvent::MouseButtonRelease, {100, 40});
    EXPECT_TRUE(processEventsUntil([list] { return list->verticalScrollBar()->value() > 0; }, 2000ms));
}
