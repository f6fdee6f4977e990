#include "widgets/FieldSnapshot.h"

#include <QLineEdit>

void FieldSnapshot::keep(QLineEdit* field) {
    m_field = field;
    if (!field)
        return;
    m_text = field->text();
    m_cursor = field->cursorPosition();
    m_selectionStart = field->selectionStart();
    m_selectionLength = field->selectionLength();
    openUndoStep();
}

void FieldSnapshot::beforeKey() {
    if (m_field && m_field->text() == m_text)
        openUndoStep();
}

void FieldSnapshot::openUndoStep() {
    // A field groups what is typed in a row into one undo step, and a move of the cursor closes the step:
    // moved away and back, the next keys start a step of their own.
    if (!m_field->isUndoAvailable() || m_text.isEmpty())
        return;
    m_field->setCursorPosition(m_cursor > 0 ? m_cursor - 1 : m_cursor + 1);
    select();
}

void FieldSnapshot::restore() {
    if (!m_field)
        return;
    if (m_field->text() != m_text && m_field->isUndoAvailable())
        m_field->undo();
    // An input mask, or an empty field whose step could not be opened, leaves the undo short of the kept
    // state or beyond it: the text is then set again, at the cost of the history.
    if (m_field->text() != m_text)
        m_field->setText(m_text);
    select();
}

void FieldSnapshot::select() const {
    if (m_selectionStart < 0) {
        m_field->setCursorPosition(m_cursor);
    } else if (m_cursor == m_selectionStart) {
        // Selected leftwards: the cursor stays at the selection's start.
        m_field->setSelection(m_selectionStart + m_selectionLength, -m_selectionLength);
    } else {
        m_field->setSelection(m_selectionStart, m_selectionLength);
    }
}
