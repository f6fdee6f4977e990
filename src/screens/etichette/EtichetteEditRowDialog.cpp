/*
 * Adapts the article quantity page to a label row. The page edits its own copy, confirm() closes
 * it with that copy, and show() gives it back to the caller.
 */
#include "screens/etichette/EtichetteEditRowDialog.h"

#include "shell/OverlayRoute.h"

// The base is initialised before m_row, so it reads the article and the quantity before the row is
// moved away.
EtichetteEditRowDialog::EtichetteEditRowDialog(Etichette row, QWidget* parent)
    : ArticoloQuantitaDialog(QStringLiteral("Numero etichette"), row.articolo.value_or(Articoli()),
                             row.quantita, parent),
      m_row(std::move(row)) {
    setObjectName(QStringLiteral("etichetteEditRowDialog"));
    refuseScans();
}

QCoro::Task<std::optional<Etichette>> EtichetteEditRowDialog::show(QWidget* context, Etichette row) {
    auto pushing = OverlayRoute::push(context, std::make_unique<EtichetteEditRowDialog>(std::move(row)),
                                      OverlayRoute::Kind::Page);
    const std::any result = co_await std::move(pushing);
    if (const auto* confirmed = std::any_cast<Etichette>(&result))
        co_return *confirmed;
    co_return std::nullopt;
}

void EtichetteEditRowDialog::confirm() {
    const double number = typedNumber();
    // Zero and negative numbers become 1, while 3 stays 3.
    m_row.quantita = number > 0 ? number : 1;
    close(m_row);
}
