#pragma once

#include "core/UserMessage.h"

// The error classes of the model and API layers; each is shown by its text.

class DatabaseInvalidError : public UserMessage {
public:
    DatabaseInvalidError() : UserMessage(QStringLiteral("Dati locali non validi")) {}
};

class InvalidParamsException : public UserMessage {
public:
    InvalidParamsException() : UserMessage(QStringLiteral("Parametri non validi")) {}
};

class ApiError : public UserMessage {
public:
    ApiError() : UserMessage(QStringLiteral("Documento non trovato")) {}
};

class BancaObbligatoriaError : public UserMessage {
public:
    BancaObbligatoriaError() : UserMessage(QStringLiteral("Banca obbligatoria")) {}
};

class BancaCassaObbligatoriaError : public UserMessage {
public:
    BancaCassaObbligatoriaError()
        : UserMessage(
              QStringLiteral("La banca specificata non è valida per il tipo di pagamento impostato")) {}
};

// An operation on a copy of a record that takes it for a draft, while the record is stored as confirmed
// or sent: nothing was changed.
class StaleRecordError : public UserMessage {
public:
    using UserMessage::UserMessage;
};
