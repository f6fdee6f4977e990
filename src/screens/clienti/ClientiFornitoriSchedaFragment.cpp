/*
 * Supplies the card's title and app bar actions and runs its two server operations: confirming an
 * edited customer and sending the device's position as the party's. Both are coroutines that keep
 * the party alive through a shared pointer and watch the page through a QPointer, because the page
 * can be destroyed during a wait. In both the server is asked first, and the
 * ChangedClienteFornitore event follows only when it accepted.
 */
#include "screens/clienti/ClientiFornitoriSchedaFragment.h"

#include "api/OrvanePlusApi.h"
#include "core/AppEvents.h"
#include "core/StringUtils.h"
#include "screens/clienti/ClientiFornitoriDetails.h"
#include "screens/clienti/ClientiFornitoriIcons.h"
#include "screens/clienti/LocationService.h"
#include "shell/WidgetViewContext.h"

#include <QToolButton>

namespace {
QToolButton* iconButton(const QString& name, const QPixmap& icon) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(24, 24));
    return button;
}
} // namespace

ClientiFornitoriSchedaFragment::ClientiFornitoriSchedaFragment(BaseFragment view,
                                                               ClientiFornitoriDetails& details,
                                                               QWidget* parent)
    : DetailCardFragment(std::move(view), details, parent), m_details(details) {}

QString ClientiFornitoriSchedaFragment::titleText() const {
    return m_details.clienteFornitore()->isCliente() ? QStringLiteral("Cliente")
                                                     : QStringLiteral("Fornitore");
}

// A supplier gets no actions and a customer being edited only the confirmation. Otherwise the
// position button is there, joined by the edit button unless the party is locked.
QList<QWidget*> ClientiFornitoriSchedaFragment::buildActions() {
    const ClientiFornitori& party = *m_details.clienteFornitore();
    if (!party.isCliente())
        return {};
    QPointer<ClientiFornitoriSchedaFragment> self(this);
    if (m_details.editing())
        return {confirmAction()};
    QToolButton* geo =
        iconButton(QStringLiteral("geoAction"),
                   ClientiFornitoriIcons::pixmap(ClientiFornitoriIcons::Icon::PinDrop, 24, Qt::white));
    // The connection's context is the button and not the page, so the page's destruction does not
    // cut it; the QPointer covers a click that comes after.
    connect(geo, &QToolButton::clicked, geo, [self] {
        if (self)
            self->_updateGeoLocation();
    });
    QList<QWidget*> actions{geo};
    if (!party.locked)
        actions << modifyAction();
    return actions;
}

// The order decides which message is seen: with both price list and payment empty, only the one
// about the price list is returned.
std::optional<QString> ClientiFornitoriSchedaFragment::_validate(const ClientiFornitori& party) {
    if (StringUtils::isEmpty(party.ragSociale))
        return QStringLiteral("Ragione sociale obbligatoria");
    if (StringUtils::isEmpty(party.listino))
        return QStringLiteral("Listino obbligatorio");
    if (StringUtils::isEmpty(party.pagamento))
        return QStringLiteral("Pagamento obbligatorio");
    return std::nullopt;
}

QCoro::Task<> ClientiFornitoriSchedaFragment::_confirm() {
    QPointer<ClientiFornitoriSchedaFragment> self(this);
    const std::shared_ptr<ClientiFornitori> party = m_details.clienteFornitore();
    // Read before sending, so the event and the message tell what the party was at the start,
    // whatever the later calls do to flagNew.
    const bool wasNew = party->flagNew;
    WidgetViewContext context(this);
    if (const auto failure = _validate(*party)) {
        context.toast(*failure);
        co_return;
    }
    auto sending = OrvanePlusApi::execute(context, party->send());
    const ApiModelResult result = co_await std::move(sending);
    // A refusal was shown by the waiting call; editing goes on with the user's values.
    if (!self || !result.result)
        co_return;
    // This second wait can also outlast the page, hence the second test of `self` below.
    auto ending = m_details.endEditing(false);
    co_await std::move(ending);
    // Fired before that test, so listeners learn of the change even if the page is gone; the local
    // shared pointer keeps the party valid.
    eventbus().fire(ChangedClienteFornitore(party->fullKey, wasNew));
    if (!self)
        co_return;
    refreshAppBar();
    WidgetViewContext(this).toastSuccess(wasNew ? QStringLiteral("Cliente creato con successo")
                                                : QStringLiteral("Dati aggiornati con successo"));
}

// The strings are taken by value because the coroutine uses them after its first wait. The
// coordinate is written to `position` before the sending starts, and the shared pointer lets the
// caller read it once the call has ended.
QCoro::Task<ApiCommandResult>
ClientiFornitoriSchedaFragment::sendPosition(QString flagCF, QString codice,
                                             std::shared_ptr<std::optional<QGeoCoordinate>> position) {
    auto locating = LocationService::getLocationEx();
    const QGeoPositionInfo here = co_await std::move(locating);
    *position = here.coordinate();
    auto sending = OrvanePlusApi::clienteFornitoreUpdateGeo(flagCF, codice, here.coordinate().latitude(),
                                                            here.coordinate().longitude());
    co_return co_await std::move(sending);
}

QCoro::Task<> ClientiFornitoriSchedaFragment::_updateGeoLocation() {
    QPointer<ClientiFornitoriSchedaFragment> self(this);
    const std::shared_ptr<ClientiFornitori> party = m_details.clienteFornitore();
    // Starts out empty and stays so if the position is never obtained, which the test after the
    // wait relies on.
    auto position = std::make_shared<std::optional<QGeoCoordinate>>();
    WidgetViewContext context(this);
    auto step = sendPosition(party->flagCF(), party->codice(), position);
    auto updating = OrvanePlusApi::execute(context, std::move(step));
    const ApiCommandResult result = co_await std::move(updating);
    if (!result.result || !*position)
        co_return;
    party->geoLatitude = (*position)->latitude();
    party->geoLongitude = (*position)->longitude();
    // The error is kept as text so that a failed save skips the event, while the message waits for
    // the test that the page still exists.
    std::optional<QString> failure;
    try {
        auto saving = party->save();
        co_await std::move(saving);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!failure)
        eventbus().fire(ChangedClienteFornitore(party->fullKey, false));
    if (!self)
        co_return;
    if (failure)
        WidgetViewContext(this).toastError(*failure);
    else
        WidgetViewContext(this).toast(QStringLiteral("Posizione aggiornata correttamente"));
}
