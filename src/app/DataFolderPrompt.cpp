/*
 * Turns a failed attempt to lock the data folder into a conversation with the user and a yes or no
 * for main(). hold() tries the lock and, if that fails, starts an event loop of its own in which
 * the coroutine answer() runs. answer() picks the message, waits for showMessage() and, after a
 * yes, tries the take-over. Its result travels back through a variable of hold(), and the loop
 * then ends.
 */
#include "app/DataFolderPrompt.h"

#include "core/SignalWait.h"
#include "widgets/DeleteLater.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>
#include <QPushButton>
#include <optional>

namespace {
using Outcome = DataFolderLock::Outcome;

// Shows the message and waits until it is closed; with `question`, whether the user took the folder over.
QCoro::Task<bool> showMessage(QString text, bool question) {
    qWarning().noquote() << text;
    DeleteLaterPtr<QMessageBox> message(new QMessageBox(
        question ? QMessageBox::Question : QMessageBox::Warning, QStringLiteral("Orvane Mobile"), text));
    QPushButton* takeOver =
        question ? message->addButton(DataFolderPrompt::takeOverButton, QMessageBox::AcceptRole) : nullptr;
    QPushButton* leave = message->addButton(question ? DataFolderPrompt::quitButton : QStringLiteral("OK"),
                                            QMessageBox::RejectRole);
    // Taking over a folder that another computer may still be using is never a key's doing.
    message->setDefaultButton(leave);
    message->setEscapeButton(leave);
    message->show();
    // show() does not block, so the wait is in place before the event loop can deliver the click
    // that closes the box.
    SignalWait closing(message.get(), &QMessageBox::finished);
    co_await closing;
    // Without a question takeOver is null, so a plain message gives false however it is closed.
    co_return takeOver && message->clickedButton() == takeOver;
}
} // namespace

bool DataFolderPrompt::hold(DataFolderLock& lock) {
    const Outcome outcome = lock.tryLock();
    if (outcome == Outcome::Held)
        return true;
    std::optional<bool> held;
    // The outcome is not Held here, so answer() first waits on a message; the callback then runs
    // inside exec() below, where quit() can end the loop.
    auto answering = answer(lock, outcome).then([&held](bool value) {
        held = value;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    // If the loop ends before an answer came, held is still empty and the folder counts as not
    // taken.
    return held.value_or(false);
}

QCoro::Task<bool> DataFolderPrompt::answer(DataFolderLock& lock, DataFolderLock::Outcome outcome) {
    if (outcome == Outcome::Held)
        co_return true;
    if (outcome == Outcome::HeldByRunningCopy) {
        auto refusing = showMessage(DataFolderLock::alreadyRunning, false);
        co_await std::move(refusing);
        co_return false;
    }
    auto asking = showMessage(lock.heldByOtherComputer(), true);
    if (!co_await std::move(asking))
        co_return false;
    // The user's yes is not enough: the take-over itself can fail, and then a second message gives
    // the lock's own text and the answer is false.
    if (lock.takeOver())
        co_return true;
    auto failing = showMessage(lock.takeOverFailed(), false);
    co_await std::move(failing);
    co_return false;
}
