/*
 * Lays out the question and the offered check boxes in a scrolling column, and passes each later
 * change of a box to the callback given for it. A delivery that is not available gets no box, so
 * its pointer stays null and its callback is never called.
 */
#include "screens/documenti/DocumentiConfirmDialog.h"

#include "widgets/FittedScrollArea.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QCheckBox* box(const QString& text, bool ticked, const DocumentiConfirmDialog::Changed& onChanged,
               const QString& name) {
    auto* check = new QCheckBox(text);
    check->setObjectName(name);
    // Set before the connection is made, so the first tick is not reported. The caller has to
    // start from the same values: with both deliveries offered, e-mail off and WhatsApp on.
    check->setChecked(ticked);
    QObject::connect(check, &QCheckBox::toggled, check, [onChanged](bool on) {
        // An empty callback is allowed; the box then just changes its own state.
        if (onChanged)
            onChanged(on);
    });
    return check;
}
} // namespace

DocumentiConfirmDialog::DocumentiConfirmDialog(bool emailAvailable, bool whatsAppAvailable, Changed onEmail,
                                               Changed onWhatsApp, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("confirmInvio"));
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    auto* text = new QLabel(question);
    text->setWordWrap(true);
    column->addWidget(text);
    if (emailAvailable) {
        m_email = box(QStringLiteral("Invia E-Mail"), emailTickedAtFirst(emailAvailable, whatsAppAvailable),
                      onEmail, QStringLiteral("emailBox"));
        column->addWidget(m_email);
    }
    if (whatsAppAvailable) {
        m_whatsApp = box(QStringLiteral("Invia WhatsApp"), true, onWhatsApp, QStringLiteral("whatsAppBox"));
        column->addWidget(m_whatsApp);
    }
    // As tall as the question and the boxes; it scrolls only when the window is too low for them.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new FittedScrollArea(inner));
}
