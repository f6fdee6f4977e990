/*
 * Builds a page with a scrolling, selectable text and pushes it as an overlay page; show()
 * finishes when that push does.
 */
#include "screens/verifiche/VerificheDocNoteInternePage.h"

#include "shell/OverlayRoute.h"

#include <QLabel>
#include <QScrollArea>

VerificheDocNoteInternePage::VerificheDocNoteInternePage(const QString& note, QWidget* parent)
    : FullScreenDialogPage(QStringLiteral("Note interne"), QString(), parent), m_note(new QLabel(note)) {
    setObjectName(QStringLiteral("noteInternePage"));
    // The page only displays text, so the action button of the base page has nothing to confirm.
    actionButton()->hide();
    m_note->setObjectName(QStringLiteral("noteInterne"));
    // Plain text keeps a note containing markup characters literal: "<b>" appears as typed instead
    // of turning the text bold.
    m_note->setTextFormat(Qt::PlainText);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_note->setMargin(16);
    m_note->setStyleSheet(QStringLiteral("background: white; font-size: 16px;"));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(m_note);
    setBody(scroll);
}

QCoro::Task<> VerificheDocNoteInternePage::show(QWidget* context, QString note) {
    auto page = std::make_unique<VerificheDocNoteInternePage>(note);
    auto pushing = OverlayRoute::push(context, std::move(page), OverlayRoute::Kind::Page);
    co_await std::move(pushing);
}
