#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class QWidget;

// What a list asks before a swipe removes one of its rows.
class DeletionPrompt {
public:
    // Waits for the reason the row cannot be deleted now (a failure of that check is one too): with a
    // reason, an error toast and false; without, the question titled "Elimina" with "ANNULLA" (its
    // default) and "ELIMINA", true only for the latter. False when the context went away meanwhile.
    static QCoro::Task<bool> ask(QWidget* context, QCoro::Task<std::optional<QString>> refusal,
                                 QString question);
};
