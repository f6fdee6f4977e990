/*
 * Shows the notes of an article as read-only, selectable text inside a scroll area.
 */
#include "screens/articoli/ArticoliNoteFragment.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

ArticoliNoteFragment::ArticoliNoteFragment(Articoli articolo, BaseFragment view, QWidget* parent)
    : BaseAppBarFragment(std::move(view), parent), m_articolo(std::move(articolo)) {
    setObjectName(QStringLiteral("articoliNote"));
}

QWidget* ArticoliNoteFragment::buildHasData() {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, so the wrapped text grows downwards and not
    // sideways.
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(8, 8, 8, 8);
    auto* note = new QLabel(m_articolo.informativa);
    note->setObjectName(QStringLiteral("informativa"));
    // Left to detect the format itself, QLabel would render notes that look like HTML as rich
    // text.
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(note);
    column->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}
