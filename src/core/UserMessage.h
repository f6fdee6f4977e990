#pragma once

#include <QString>
#include <exception>

// A business rule's refusal: the Italian text is shown to the user as it is.
class UserMessage : public std::exception {
public:
    explicit UserMessage(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}

    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};
