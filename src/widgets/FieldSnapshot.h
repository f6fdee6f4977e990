#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLineEdit;
class QTextDocument;

// A text field (a line or a note) as it was before some keys were typed into it, so that they can be
// taken back: its text, cursor and selection, and its undo history, which still undoes what was typed
// before.
class FieldSnapshot {
public:
    // A line or a note that can be written in: what this can keep and restore.
    static bool isField(const QWidget* widget);

    // Keeps the field as it is now (none, or a widget that is no text field: nothing to restore) and opens
    // a new undo step, so that what is typed from now on can be undone on its own.
    void keep(QWidget* field);
    // Before each further key: a key that the field's rule refuses takes the opening of the step with it,
    // so the step is opened again while the text is still the kept one.
    void beforeKey();
    // Puts the field back as it was kept.
    void restore();

private:
    // Without a selection the anchor is where the cursor is.
    struct Cursor {
        int position = 0;
        int anchor = 0;
    };

    QLineEdit* line() const;
    QTextDocument* document() const;
    QString text() const;
    Cursor cursor() const;
    void place(const Cursor& cursor) const;
    void openUndoStep();

    QPointer<QWidget> m_field;
    QString m_text;
    Cursor m_cursor;
    int m_undoSteps = 0;
    bool m_modified = false;
};
