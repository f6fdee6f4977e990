#pragma once

#include "shell/BaseAppBarFragment.h"

// A page of the party detail whose screen this version does not have yet: its title with the party's
// name, a back button and a body that says so.
class ClientiFornitoriPlaceholderPage : public BaseAppBarFragment {
    Q_OBJECT
public:
    static inline const QString notAvailable =
        QStringLiteral("Questa pagina non è ancora disponibile su questo dispositivo");

    ClientiFornitoriPlaceholderPage(BaseFragment view, QString title, QString subtitle,
                                    QWidget* parent = nullptr);

    QString titleText() const override { return m_title; }
    QString subtitleText() const override { return m_subtitle; }
    bool backIcon() const override { return true; }

protected:
    QWidget* buildHasData() override;

private:
    QString m_title;
    QString m_subtitle;
};
