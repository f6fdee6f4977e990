#pragma once

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QPushButton>
#include <memory>
#include <optional>

// What an awaited dialog gave, once it completed.
template <typename T> struct Outcome {
    bool done = false;
    T value{};
};

template <typename T> QCoro::Task<> collectInto(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome) {
    outcome->value = co_await std::move(task);
    outcome->done = true;
}

// Starts the awaited operation and gives the place where its result will land.
template <typename T> std::shared_ptr<Outcome<T>> launch(QCoro::Task<T> task) {
    auto outcome = std::make_shared<Outcome<T>>();
    static_cast<void>(collectInto(std::move(task), outcome));
    return outcome;
}

std::shared_ptr<Outcome<bool>> launch(QCoro::Task<> task);

// Drives dialogs the way a user does: real key presses and mouse clicks.
class DialogDriver {
public:
    // The visible dialogs of that class; dialogs are drawn inside the windows, not as windows.
    template <typename D> static QList<D*> allVisible() {
        QList<D*> found;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* dialog = qobject_cast<D*>(widget); dialog && dialog->isVisible())
                found << dialog;
        }
        return found;
    }
    // The visible dialog of that class, or null.
    template <typename D> static D* visible() {
        const QList<D*> found = allVisible<D>();
        return found.isEmpty() ? nullptr : found.first();
    }

    static QPushButton* button(QWidget* dialog, const QString& caption);
    static QStringList captions(QWidget* dialog);
    static void click(QWidget* widget);
    static void clickButton(QWidget* dialog, const QString& caption);
    // A click on the dimmed window around the dialog's card.
    static void clickOutside(QWidget* dialog);
    // The key goes to the widget that has the focus in the dialog.
    static void pressKey(QWidget* dialog, Qt::Key key);
    static void type(QWidget* dialog, const QString& text);
    static QString shownTexts(QWidget* dialog);
};
