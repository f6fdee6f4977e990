#include "widgets/TextInputFilter.h"

#include <QLineEdit>

TextInputFilter::TextInputFilter(QLineEdit* field, Rule rule)
    : QValidator(field), m_rule(std::move(rule)),
      m_shown(TextEditValue::collapsedAt(field->text(), field->cursorPosition())) {
    field->setValidator(this);
}

QValidator::State TextInputFilter::validate(QString& input, int& pos) const {
    const TextEditValue edited = TextEditValue::collapsedAt(input, pos);
    const TextEditValue result = m_rule(m_shown, edited);
    // Refused: the line edit undoes the edit itself, cursor and selection included.
    if (result.text == m_shown.text && edited.text != m_shown.text)
        return Invalid;
    input = result.text;
    pos = result.selectionEnd;
    m_shown = result;
    return Acceptable;
}
