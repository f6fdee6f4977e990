#include "widgets/FieldSnapshot.h"

#include <QLineEdit>

void FieldSnapshot::keep(QLineEdit* field) {
    m_field = field;
    if (!field)
        return;
    m_text = field->text();
    m_cursor = cursorOf(*field);
    openUndoStep();
}

void FieldSnapshot::beforeKey() {
    if (m_field && m_field->text() == m_text)
        openUndoStep();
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
    place(m_cursor);
}

FieldSnapshot::Cursor FieldSnapshot::cursorOf(const QLineEdit& field) {
    return {field.cursorPosition(), field.selectionStart(), field.selectionLength()};
}

void FieldSnapshot::place(const Cursor& cursor) const {
    if (cursor.selectionStart < 0) {
        m_field->setCursorPosition(cursor.position);
    } else if (cursor.position == cursor.selectionStart) {
        // Selected leftwards: the cursor stays at the selection's start.
        m_field->setSelection(cursor.selectionStart + cursor.selectionLength, -cursor.selectionLength);
    } else {
        m_field->setSelection(cursor.selectionStart, cursor.selectionLength);
    }
}

void FieldSnapshot::openUndoStep() {
    // A field groups what is typed in a row into one undo step, and a move of the cursor closes the step:
    // moved away and back to where it is now, the next keys start a step of their own.
    if (!m_field->isUndoAvailable() || m_field->text().isEmpty())
        return;
    const Cursor now = cursorOf(*m_field);
    m_field->setCursorPosition(now.position > 0 ? now.position - 1 : now.position + 1);
    place(now);
}
