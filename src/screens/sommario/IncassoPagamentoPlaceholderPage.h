#pragma once

#include "models/IncassiPagamenti.h"
#include "shell/BaseAppBarFragment.h"

// Stands in the detail host for the cash-in and payment detail, which this version does not have yet:
// the registration's kind as title, a back button and a body that says so.
class IncassoPagamentoPlaceholderPage : public BaseAppBarFragment {
    Q_OBJECT
public:
    static inline const QString notAvailable =
        QStringLiteral("Il dettaglio della registrazione non è ancora disponibile su questo dispositivo");

    IncassoPagamentoPlaceholderPage(BaseFragment view, IncassiPagamenti registrazione,
                                    QWidget* parent = nullptr);

    QString titleText() const override;
    bool backIcon() const override { return true; }
    const IncassiPagamenti& registrazione() const { return m_registrazione; }

protected:
    QWidget* buildHasData() override;

private:
    IncassiPagamenti m_registrazione;
};
