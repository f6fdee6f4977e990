#pragma once

#include "api/ApiCommandResult.h"
#include "models/ClientiFornitori.h"
#include "shell/BaseAppBarFragment.h"

#include <QGeoCoordinate>
#include <QPointer>
#include <memory>
#include <optional>

class ClientiFornitoriDetails;
class QLabel;

// The card page of the party detail: it drives the app bar while shown (edit, confirm, position,
// close) and confirms an edited customer to the ERP server. The card's fields are not shown yet.
class ClientiFornitoriSchedaFragment : public BaseAppBarFragment {
    Q_OBJECT
public:
    static inline const QString cardNotAvailable =
        QStringLiteral("I dati della scheda non sono ancora consultabili su questo dispositivo");

    ClientiFornitoriSchedaFragment(BaseFragment view, ClientiFornitoriDetails& details,
                                   QWidget* parent = nullptr);

    QString titleText() const override;
    QWidget* buildLeftIcon() override;
    QList<QWidget*> buildActions() override;
    QCoro::Task<bool> onWillPopCallback() override;

    // The first check the party fails, as its message; none when it passes.
    static std::optional<QString> _validate(const ClientiFornitori& party);
    QCoro::Task<> _confirm();
    QCoro::Task<> _updateGeoLocation();
    QCoro::Task<> _cancelEditing();

    // Draws the card again for the party shown.
    void redraw();

protected:
    QWidget* buildHasData() override;

private:
    // Reads the device's position into `position`, then sends it as the party's.
    static QCoro::Task<ApiCommandResult>
    sendPosition(QString flagCF, QString codice, std::shared_ptr<std::optional<QGeoCoordinate>> position);
    QCoro::Task<> startEditing();

    ClientiFornitoriDetails& m_details;
    QPointer<QLabel> m_ragSociale;
};
