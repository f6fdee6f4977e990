/*
 * Runs each edit through a rule by way of the validator hook, which can rewrite the text as well
 * as refuse it. m_shown holds the last accepted content and is the old value for the next edit.
 */
#include "widgets/TextInputFilter.h"

#include "widgets/KeyRefusal.h"

#include <QLineEdit>
#include <QPointer>

TextInputFilter::TextInputFilter(QLineEdit* field, Rule rule)
    : QValidator(field), m_rule(std::move(rule)),
      m_shown(TextEditValue::collapsedAt(field->text(), field->cursorPosition())) {
    field->setValidator(this);
}

QValidator::State TextInputFilter::validate(QString& input, int& pos) const {
    const TextEditValue edited = TextEditValue::collapsedAt(input, pos);
    const TextEditValue result = m_rule(m_shown, edited);
    // Refused: the line edit undoes the edit itself, cursor and selection included.
    if (result.text == m_shown.text && edited.text != m_shown.text) {
        // validate() is const only by QValidator's signature.
        QPointer<TextInputFilter> self(const_cast<TextInputFilter*>(this));
        // The callback holds a guarded pointer and its own copy of the text, so it does nothing if
        // the filter is gone.
        KeyRefusal::refuse(qobject_cast<QWidget*>(parent()), [self, attempt = edited.text] {
            if (self)
                Q_EMIT self->refused(attempt);
        });
        return Invalid;
    }
    // Both are references, so this rewrites the field's text and cursor.
    input = result.text;
    pos = result.selectionEnd;
    m_shown = result;
    return Acceptable;
}
