#pragma once

#include "core/TextEditValue.h"

#include <QValidator>
#include <functional>

class QLineEdit;

// Puts a line edit under one of the input rules of the value utilities (numeric, date mask, upper
// case): every edit goes through the rule with the content before and after it, and the field shows
// what the rule gives; when the rule keeps the old text the edit is refused, the field is left exactly
// as it was and, once the key proves a person's (KeyRefusal), the error sound plays and refused() tells
// what the field was not given.
class TextInputFilter : public QValidator {
    Q_OBJECT
public:
    using Rule = std::function<TextEditValue(const TextEditValue& oldValue, const TextEditValue& newValue)>;

    // Installs itself on the field, which owns it; the field's present text is the starting point.
    TextInputFilter(QLineEdit* field, Rule rule);

    template <typename Formatter> static TextInputFilter* install(QLineEdit* field, Formatter formatter) {
        return new TextInputFilter(field,
                                   [formatter](const TextEditValue& oldValue, const TextEditValue& newValue) {
                                       return formatter.formatEditUpdate(oldValue, newValue);
                                   });
    }

    State validate(QString& input, int& pos) const override;

Q_SIGNALS:
    // The text the refused edit would have made.
    void refused(const QString& attempt);

private:
    Rule m_rule;
    mutable TextEditValue m_shown;
};
