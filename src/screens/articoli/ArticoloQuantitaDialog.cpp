/*
 * Ties a text holder to the quantity block, so that the action button and the pad's confirm key
 * both end in confirm(), whose override can read typedNumber().
 */
#include "screens/articoli/ArticoloQuantitaDialog.h"

#include "core/DecimalsManager.h"
#include "core/TextNotifier.h"
#include "screens/articoli/ArticoloQuantita.h"

ArticoloQuantitaDialog::ArticoloQuantitaDialog(const QString& title, const Articoli& articolo, double current,
                                               QWidget* parent, const QList<QWidget*>& extras)
    : FullScreenDialogPage(title, QStringLiteral("CONFERMA"), parent),
      m_value(new TextNotifier(QString(), this)) {
    ArticoloQuantita::Fields fields;
    fields.value = m_value;
    fields.articolo = articolo;
    fields.hint = DecimalsManager::fmtDQ(current, true, true);
    fields.extras = extras;
    fields.onConfirm = [this] {
        confirm();
    };
    m_block = new ArticoloQuantita(std::move(fields));
    setBody(m_block);
    connect(this, &FullScreenDialogPage::actionTriggered, this, [this] { confirm(); });
}

double ArticoloQuantitaDialog::typedNumber() const {
    bool ok = false;
    // The copy is needed because replace() edits in place. "12,5" is read as 12.5, while an empty
    // text or "1,2,3" fails to parse and gives 0.
    const double number = QString(m_value->value()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? number : 0;
}
