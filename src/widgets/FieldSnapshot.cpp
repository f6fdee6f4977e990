#include "widgets/FieldSnapshot.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace {
QTextCursor textCursorOf(QWidget* field) {
    if (auto* note = qobject_cast<QPlainTextEdit*>(field))
        return note->textCursor();
    return static_cast<QTextEdit*>(field)->textCursor();
}

void setTextCursorOf(QWidget* field, const QTextCursor& cursor) {
    if (auto* note = qobject_cast<QPlainTextEdit*>(field))
        note->setTextCursor(cursor);
    else
        static_cast<QTextEdit*>(field)->setTextCursor(cursor);
}
} // namespace

bool FieldSnapshot::isField(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* note = qobject_cast<const QPlainTextEdit*>(widget))
        return !note->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return !rich->isReadOnly();
    return false;
}

void FieldSnapshot::keep(QWidget* field) {
    m_field = isField(field) ? field : nullptr;
    if (!m_field)
        return;
    m_text = text();
    m_cursor = cursor();
    if (QTextDocument* note = document()) {
        m_undoSteps = note->availableUndoSteps();
        m_modified = note->isModified();
    }
    openUndoStep();
}

void FieldSnapshot::beforeKey() {
    if (line() && text() == m_text)
        openUndoStep();
}

void FieldSnapshot::restore() {
    if (!m_field)
        return;
    if (QLineEdit* field = line()) {
        if (field->text() != m_text && field->isUndoAvailable())
            field->undo();
        // An input mask, or an empty field whose step could not be opened, leaves the undo short of the
        // kept state or beyond it: the text is then set again, at the cost of the history.
        if (field->text() != m_text)
            field->setText(m_text);
    } else {
        QTextDocument* note = document();
        while (note->toPlainText() != m_text && note->availableUndoSteps() > m_undoSteps)
            note->undo();
        if (note->toPlainText() != m_text)
            note->setPlainText(m_text);
        note->setModified(m_modified);
    }
    place(m_cursor);
}

QLineEdit* FieldSnapshot::line() const {
    return qobject_cast<QLineEdit*>(m_field.data());
}

QTextDocument* FieldSnapshot::document() const {
    if (auto* note = qobject_cast<QPlainTextEdit*>(m_field.data()))
        return note->document();
    if (auto* rich = qobject_cast<QTextEdit*>(m_field.data()))
        return rich->document();
    return nullptr;
}

QString FieldSnapshot::text() const {
    if (QLineEdit* field = line())
        return field->text();
    return document()->toPlainText();
}

FieldSnapshot::Cursor FieldSnapshot::cursor() const {
    if (QLineEdit* field = line()) {
        const int position = field->cursorPosition();
        if (!field->hasSelectedText())
            return {position, position};
        const int start = field->selectionStart();
        // Selected leftwards, the cursor stands at the selection's start.
        return {position, position == start ? start + field->selectionLength() : start};
    }
    const QTextCursor text = textCursorOf(m_field);
    return {text.position(), text.anchor()};
}

void FieldSnapshot::place(const Cursor& cursor) const {
    if (QLineEdit* field = line()) {
        if (cursor.anchor == cursor.position)
            field->setCursorPosition(cursor.position);
        else
            field->setSelection(cursor.anchor, cursor.position - cursor.anchor);
        return;
    }
    QTextCursor text = textCursorOf(m_field);
    text.setPosition(cursor.anchor);
    text.setPosition(cursor.position, QTextCursor::KeepAnchor);
    setTextCursorOf(m_field, text);
}

void FieldSnapshot::openUndoStep() {
    if (QTextDocument* note = document()) {
        // A note merges what is typed at one place into the step before, unless the note counts as
        // unchanged at that point.
        note->setModified(false);
        return;
    }
    // A line groups what is typed in a row into one undo step, and a move of the cursor closes the step:
    // moved away and back to where it is now, the next keys start a step of their own.
    QLineEdit* field = line();
    if (!field->isUndoAvailable() || field->text().isEmpty())
        return;
    const Cursor now = cursor();
    field->setCursorPosition(now.position > 0 ? now.position - 1 : now.position + 1);
    place(now);
}
