/*
 * Asks for the quantity and note of an article's pre-order and returns them once confirmed. show()
 * first builds the pre-order; a refusal becomes a toast and no dialog opens. Otherwise the dialog
 * is pushed as a page and works on its own m_preOrdine, whose note changes after each edit and
 * whose quantity changes only in confirm(). Closing it in another way gives no pre-order.
 */
#include "screens/articoli/ArticoliPreOrdineDialog.h"

#include "core/UserMessage.h"
#include "core/ViewContext.h"
#include "shell/ItemInfoHeader.h"
#include "shell/ItemInfoNote.h"
#include "shell/NoteDialog.h"
#include "shell/OverlayRoute.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppColors.h"

#include <QPointer>
#include <QVBoxLayout>

// Creates the note's slot up front, because it has to go to the base's widget list and also be
// kept in m_noteSlot.
ArticoliPreOrdineDialog::ArticoliPreOrdineDialog(ArticoloPreOrdine preOrdine, QWidget* parent)
    : ArticoliPreOrdineDialog(std::move(preOrdine), new QWidget, parent) {}

// The base is initialised before the members, so it reads the article and quantity before
// preOrdine is moved from.
ArticoliPreOrdineDialog::ArticoliPreOrdineDialog(ArticoloPreOrdine preOrdine, QWidget* noteSlot,
                                                 QWidget* parent)
    : ArticoloQuantitaDialog(
          QStringLiteral("Preordine Articolo"), preOrdine.articolo, preOrdine.quantita, parent,
          {new ItemInfoHeader(QStringLiteral("Note"), AppColors::accentLight, Qt::white), noteSlot}),
      m_preOrdine(std::move(preOrdine)), m_noteSlot(noteSlot) {
    setObjectName(QStringLiteral("articoliPreOrdineDialog"));
    refuseScans();
    auto* layout = new QVBoxLayout(m_noteSlot);
    layout->setContentsMargins(0, 0, 0, 0);
    showNote();
}

void ArticoliPreOrdineDialog::showNote() {
    QLayout* layout = m_noteSlot->layout();
    // takeAt() only hands the item over, and deleting a layout item doesn't delete its widget, so
    // both are deleted here. Without this the old note would stay beside the new one.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QPointer<ArticoliPreOrdineDialog> self(this);
    auto* cell = new ItemInfoNote(
        m_preOrdine.note,
        [self] {
            if (self)
                static_cast<void>(self->editNote());
        },
        noteHint);
    cell->setObjectName(QStringLiteral("noteCell"));
    layout->addWidget(cell);
}

QCoro::Task<> ArticoliPreOrdineDialog::editNote() {
    QPointer<ArticoliPreOrdineDialog> self(this);
    auto editing = NoteDialog::show(this, m_preOrdine.note);
    const std::optional<QString> note = co_await std::move(editing);
    // No value leaves the old note as it was, while an empty string is a value and clears it.
    if (!self || !note)
        co_return;
    m_preOrdine.note = *note;
    showNote();
}

void ArticoliPreOrdineDialog::confirm() {
    m_preOrdine.quantita = typedNumber();
    close(m_preOrdine);
}

QCoro::Task<std::optional<ArticoloPreOrdine>> ArticoliPreOrdineDialog::show(ViewContext& context,
                                                                            Articoli articolo) {
    std::optional<ArticoloPreOrdine> preOrdine;
    std::optional<QString> refusal;
    // Only a UserMessage becomes a toast; other exceptions pass on to the caller.
    try {
        auto building = ArticoloPreOrdine::fromArticolo(std::move(articolo));
        preOrdine = co_await std::move(building);
    } catch (const UserMessage& message) {
        refusal = message.text();
    }
    if (refusal) {
        context.toast(*refusal);
        co_return std::nullopt;
    }
    auto pushing = OverlayRoute::push(WidgetViewContext::widgetOf(context),
                                      std::make_unique<ArticoliPreOrdineDialog>(std::move(*preOrdine)),
                                      OverlayRoute::Kind::Page);
    const std::any result = co_await std::move(pushing);
    // The pointer form of any_cast gives null for an empty result or one of another type, where
    // the value form would throw.
    if (const auto* confirmed = std::any_cast<ArticoloPreOrdine>(&result))
        co_return *confirmed;
    co_return std::nullopt;
}
