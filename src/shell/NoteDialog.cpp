/*
 * Edits a note on a full page: confirming closes the page with the field's text, which show()
 * unpacks from the overlay's result.
 */
#include "shell/NoteDialog.h"

#include "shell/OverlayRoute.h"

#include <QPlainTextEdit>
#include <QTimer>

NoteDialog::NoteDialog(const QString& note, QWidget* parent)
    : FullScreenDialogPage(QStringLiteral("Note"), QStringLiteral("CONFERMA"), parent),
      m_field(new QPlainTextEdit(note)) {
    setObjectName(QStringLiteral("noteDialog"));
    m_field->setObjectName(QStringLiteral("noteField"));
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; font-size: 16px; }"));
    m_field->moveCursor(QTextCursor::End);
    setBody(m_field);
    connect(this, &FullScreenDialogPage::actionTriggered, this, [this] { close(m_field->toPlainText()); });
}

QCoro::Task<std::optional<QString>> NoteDialog::show(QWidget* context, QString note) {
    auto pushing = OverlayRoute::push(context, std::make_unique<NoteDialog>(note), OverlayRoute::Kind::Page);
    const std::any result = co_await std::move(pushing);
    // The pointer form of any_cast gives null when no QString is held, which keeps leaving the
    // page distinct from confirming an empty text.
    if (const auto* text = std::any_cast<QString>(&result))
        co_return *text;
    co_return std::nullopt;
}

void NoteDialog::showEvent(QShowEvent* event) {
    FullScreenDialogPage::showEvent(event);
    // Focus is set on a later turn of the event loop, once this show event has been handled; the
    // call is dropped if the field is deleted first.
    QTimer::singleShot(0, m_field, [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
}
