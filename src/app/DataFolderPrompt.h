#pragma once

#include "data/DataFolderLock.h"

#include <QCoro/QCoroTask>
#include <QString>

// What start-up says when it cannot take the data folder, in message windows of their own: no window of
// the application is open yet. Each text also goes to the debug output.
class DataFolderPrompt {
public:
    static inline const QString takeOverButton = QStringLiteral("Prendi in carico");
    static inline const QString quitButton = QStringLiteral("Esci");

    // Takes the data folder for this run, or runs the application until the user has answered the
    // message the lock calls for; whether this run holds the folder.
    static bool hold(DataFolderLock& lock);
    // The message for a lock this run could not take: the refusal while a copy runs on this computer;
    // the question whether to take over the folder when the lock names another computer (Return and
    // Escape answer "Esci"), and the take-over when the user confirms. Whether this run holds the folder
    // at the end.
    static QCoro::Task<bool> answer(DataFolderLock& lock, DataFolderLock::Outcome outcome);
};
