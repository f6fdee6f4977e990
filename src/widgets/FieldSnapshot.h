#pragma once

#include <QPointer>
#include <QString>

class QLineEdit;

// A text field as it was before some keys were typed into it, so that they can be taken back: its text,
// cursor and selection, and its undo history, which still undoes what was typed before.
class FieldSnapshot {
public:
    // Keeps the field as it is now (none: nothing to restore) and opens a new undo step, so that what is
    // typed from now on can be undone on its own.
    void keep(QLineEdit* field);
    // Before each further key: a key that the field's rule refuses takes the opening of the step with it,
    // so the step is opened again while the text is still the kept one.
    void beforeKey();
    // Puts the field back as it was kept.
    void restore();

private:
    struct Cursor {
        int position = 0;
        int selectionStart = -1;
        int selectionLength = 0;
    };

    static Cursor cursorOf(const QLineEdit& field);
    void place(const Cursor& cursor) const;
    void openUndoStep();

    QPointer<QLineEdit> m_field;
    QString m_text;
    Cursor m_cursor;
};
