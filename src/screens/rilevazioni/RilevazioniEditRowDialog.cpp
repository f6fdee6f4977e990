/*
 * Asks for the quantity of one row on a full page and gives back the edited row. show pushes the
 * dialog and awaits its result. Inside, a changed article goes into m_row, the dialog's own copy,
 * at once, the typed quantity only in confirm, which closes with that copy. initialText writes the
 * text that quantitaValue later reads, so the two must agree on a decimal comma and no thousands
 * separators.
 */
#include "screens/rilevazioni/RilevazioniEditRowDialog.h"

#include "core/AppEvents.h"
#include "core/DecimalsManager.h"
#include "core/EventBus.h"
#include "core/TextNotifier.h"
#include "screens/articoli/ArticoloQuantita.h"
#include "shell/OverlayRoute.h"
#include "shell/WidgetViewContext.h"

#include <cmath>

RilevazioniEditRowDialog::RilevazioniEditRowDialog(InvR row, QWidget* parent)
    : FullScreenDialogPage(row.isNew() ? QStringLiteral("Nuova riga") : QStringLiteral("Modifica riga"),
                           QStringLiteral("CONFERMA"), parent),
      m_row(std::move(row)),
      m_quantita(new TextNotifier(m_row.isNew() ? QString() : initialText(m_row), this)) {
    setObjectName(QStringLiteral("rilevazioniEditRowDialog"));
    ArticoloQuantita::Fields fields;
    fields.value = m_quantita;
    fields.articolo = m_row.articolo;
    fields.barcode = m_row.barcode;
    fields.hint = QStringLiteral("Digita la quantità");
    fields.onConfirm = [this] {
        confirm();
    };
    fields.onArticoloChanged = [this](const Articoli& articolo) {
        articoloChanged(articolo);
    };
    fields.maxLength = maxLength;
    m_body = new ArticoloQuantita(std::move(fields));
    setBody(m_body);
    connect(this, &FullScreenDialogPage::actionTriggered, this, &RilevazioniEditRowDialog::confirm);
    refuseScans();
}

QCoro::Task<std::optional<InvR>> RilevazioniEditRowDialog::show(QWidget* context, InvR row) {
    auto pushing = OverlayRoute::push(context, std::make_unique<RilevazioniEditRowDialog>(std::move(row)),
                                      OverlayRoute::Kind::Page);
    const std::any result = co_await std::move(pushing);
    // The pointer form of any_cast gives null instead of throwing, so a page closed without
    // confirming becomes nullopt.
    if (const auto* edited = std::any_cast<InvR>(&result))
        co_return *edited;
    co_return std::nullopt;
}

double RilevazioniEditRowDialog::quantitaValue(const QString& text) {
    bool ok = false;
    // "2,5" becomes "2.5" and gives 2.5. Empty text, "1.234,5" (two points after the replacement)
    // and infinite values give 0, which confirm refuses.
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

QString RilevazioniEditRowDialog::initialText(const InvR& row) {
    // A pack row starts with its packs, so that confirming it unchanged keeps its quantity.
    const double value = row.qtaConf > 0 ? row.qtaUnitaria : row.quantita;
    // A text such as "1.234,5" loses its dot and becomes "1234,5", which quantitaValue reads as
    // 1234.5.
    return DecimalsManager::fmtDQ(value, true).remove(QLatin1Char('.'));
}

void RilevazioniEditRowDialog::articoloChanged(const Articoli& articolo) {
    // Kept on the row even when the editor is then closed without confirming.
    if (m_row.articolo)
        m_row.articolo->updateFromJson(articolo.toMap(false, true), false, true);
    else
        m_row.articolo = articolo;
    // Taken after the merge, so it is the code the row's article ends up with.
    m_row.codiceArticolo = m_row.articolo->codice;
    eventbus().fire(ChangedInvREvent(m_row.id));
}

void RilevazioniEditRowDialog::confirm() {
    const double value = quantitaValue(m_quantita->value());
    if (value == 0) {
        WidgetViewContext(this).toastError(QStringLiteral("Quantità obbligatoria"));
        return;
    }
    m_row.changeQuantita(value);
    close(m_row);
}
