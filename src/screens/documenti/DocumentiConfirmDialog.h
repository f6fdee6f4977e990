#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;

// The content of the send confirmation: the question, and a check box for each delivery the party
// can receive. WhatsApp starts ticked whenever it is offered, the e-mail only when it is offered
// alone; every change of a box is reported at once.
class DocumentiConfirmDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QString question =
        QStringLiteral("Confermi l'invio del documento?\nIl documento non sarà più modificabile.");

    using Changed = std::function<void(bool)>;

    DocumentiConfirmDialog(bool emailAvailable, bool whatsAppAvailable, Changed onEmail, Changed onWhatsApp,
                           QWidget* parent = nullptr);

    // The boxes; null when not offered.
    QCheckBox* emailBox() const { return m_email; }
    QCheckBox* whatsAppBox() const { return m_whatsApp; }

    static bool emailTickedAtFirst(bool emailAvailable, bool whatsAppAvailable) {
        return emailAvailable && !whatsAppAvailable;
    }

private:
    QCheckBox* m_email = nullptr;
    QCheckBox* m_whatsApp = nullptr;
};
