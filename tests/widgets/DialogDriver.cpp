/*
 * Finds the parts of a dialog by type and caption, and feeds them simulated mouse and key events.
 * The text helpers give tests plain strings to compare, and a task without a result is adapted
 * here so that it can be launched like the others.
 */
#include "DialogDriver.h"

#include <QLabel>
#include <QTest>

namespace {
// Gives a task without a result the value true, since Outcome needs a value to store.
QCoro::Task<bool> completed(QCoro::Task<> task) {
    co_await std::move(task);
    co_return true;
}

QWidget* focusTarget(QWidget* dialog) {
    return dialog->focusWidget() ? dialog->focusWidget() : dialog;
}
} // namespace

std::shared_ptr<Outcome<bool>> launch(QCoro::Task<> task) {
    // The argument is now a Task<bool>, so this picks the template overload and does not call
    // itself.
    return launch(completed(std::move(task)));
}

// The caption must match exactly. With duplicates the first one found wins, and null means none.
QPushButton* DialogDriver::button(QWidget* dialog, const QString& caption) {
    for (auto* candidate : dialog->findChildren<QPushButton*>()) {
        if (candidate->text() == caption)
            return candidate;
    }
    return nullptr;
}

QStringList DialogDriver::captions(QWidget* dialog) {
    QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    // Child order need not be screen order, so the buttons are sorted by their x within the
    // dialog.
    std::sort(buttons.begin(), buttons.end(), [dialog](QPushButton* a, QPushButton* b) {
        return a->mapTo(dialog, QPoint()).x() < b->mapTo(dialog, QPoint()).x();
    });
    QStringList result;
    for (auto* b : buttons)
        result << b->text();
    return result;
}

void DialogDriver::click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

void DialogDriver::clickButton(QWidget* dialog, const QString& caption) {
    auto* target = button(dialog, caption);
    if (!target)
        qFatal("No button %s", qPrintable(caption));
    click(target);
}

void DialogDriver::clickOutside(QWidget* dialog) {
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
}

void DialogDriver::pressKey(QWidget* dialog, Qt::Key key) {
    QTest::keyClick(focusTarget(dialog), key);
}

void DialogDriver::type(QWidget* dialog, const QString& text) {
    QTest::keyClicks(focusTarget(dialog), text);
}

QString DialogDriver::shownTexts(QWidget* dialog) {
    QStringList texts;
    for (auto* label : dialog->findChildren<QLabel*>()) {
        // Visibility is judged relative to the dialog, so labels count even while the dialog
        // itself is not shown.
        if (label->isVisibleTo(dialog) && !label->text().isEmpty())
            texts << label->text();
    }
    return texts.join(QLatin1Char('|'));
}
