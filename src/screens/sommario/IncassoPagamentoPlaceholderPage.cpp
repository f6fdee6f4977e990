/*
 * Shows a fixed notice in place of a registration's detail, and takes the title from the
 * registration it keeps.
 */
#include "screens/sommario/IncassoPagamentoPlaceholderPage.h"

#include "widgets/ContentInfoWidget.h"

IncassoPagamentoPlaceholderPage::IncassoPagamentoPlaceholderPage(BaseFragment view,
                                                                 IncassiPagamenti registrazione,
                                                                 QWidget* parent)
    : BaseAppBarFragment(std::move(view), parent), m_registrazione(std::move(registrazione)) {
    setObjectName(QStringLiteral("incassoPagamentoPlaceholder"));
}

QString IncassoPagamentoPlaceholderPage::titleText() const {
    // The title depends on useFornitore() alone: "Pagamento" when it is true, "Incasso" otherwise.
    return m_registrazione.useFornitore() ? QStringLiteral("Pagamento") : QStringLiteral("Incasso");
}

QWidget* IncassoPagamentoPlaceholderPage::buildHasData() {
    return new ContentInfoWidget(notAvailable);
}
