#pragma once

#include "core/UserMessage.h"

// A refusal of the goods verification; shown by its message.
class EVerificheDoc : public UserMessage {
public:
    explicit EVerificheDoc(QString message) : UserMessage(std::move(message)) {}
    QString toString() const { return text(); }
};
