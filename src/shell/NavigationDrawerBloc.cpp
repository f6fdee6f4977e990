/*
 * Turns a command into either a page switch or a longer task. A command found in the page table
 * goes to the page provider at once and is announced afterwards through pageChanged; the others
 * run in static coroutines that hold a guarded pointer to the frame instead of this object. That
 * separation lets quitting delete the navigation while its own command is still running. Failures
 * of those tasks end as a toast.
 */
#include "shell/NavigationDrawerBloc.h"

#include "core/ErrorReport.h"
#include "core/UserMessage.h"
#include "data/Params.h"
#include "session/CompanySession.h"
#include "session/DatabaseUpdater.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "shell/ScreenRegistry.h"
#include "shell/WidgetViewContext.h"
#include "widgets/DialogsCommon.h"

#include <array>
#include <utility>

namespace {
using C = DrawerCommand;
using P = NavigationHomePage;

// Searched in both directions with the first match winning, so a command or a page listed twice
// would hide its later row. A new row needs the count raised as well; a count too high would add
// zero-valued pairs, whose page reads as PAGE_HOME.
constexpr std::array<std::pair<C, P>, 13> pageCommands{{
    {C::COMMAND_HOME, P::PAGE_HOME},
    {C::COMMAND_RUBRICA, P::PAGE_RUBRICA},
    {C::COMMAND_ARTICOLI, P::PAGE_ARTICOLI},
    {C::COMMAND_CLIENTI, P::PAGE_CLIENTI},
    {C::COMMAND_FORNITORI, P::PAGE_FORNITORI},
    {C::COMMAND_MONITOR_POS, P::PAGE_MONITOR_POS},
    {C::COMMAND_RILEVAZIONI, P::PAGE_RILEVAZIONI},
    {C::COMMAND_DOCUMENTI, P::PAGE_DOCUMENTI},
    {C::COMMAND_ANALISI_PERIODICA, P::PAGE_ANALISI_PERIODICA},
    {C::COMMAND_SOMMARIO, P::PAGE_SOMMARIO},
    {C::COMMAND_VERIFICHE_DOC, P::PAGE_VERIFICHE_DOC},
    {C::COMMAND_RETTIFICA_RAPIDA, P::PAGE_RETTIFICA_RAPIDA},
    {C::COMMAND_ARTICOLI_LABELS_PRINT, P::PAGE_ARTICOLI_LABELS_PRINT},
}};

bool isShown(const QPointer<QWidget>& frame) {
    return frame && frame->isVisible();
}
} // namespace

NavigationDrawerBloc::NavigationDrawerBloc(ScaffoldBloc& scaffoldBloc, ScreenBuilder builder, QObject* parent)
    : QObject(parent), m_scaffoldBloc(scaffoldBloc) {
    m_pageProvider = std::make_unique<PageProvider>(
        scaffoldBloc, [this, builder = std::move(builder)](P page, ScaffoldBloc& bloc) {
            return builder(page, bloc, *this);
        });
}

NavigationDrawerBloc::~NavigationDrawerBloc() = default;

bool NavigationDrawerBloc::isPageCommand(DrawerCommand command) {
    return pageOf(command).has_value();
}

std::optional<NavigationHomePage> NavigationDrawerBloc::pageOf(DrawerCommand command) {
    for (const auto& [pageCommand, page] : pageCommands)
        if (pageCommand == command)
            return page;
    return std::nullopt;
}

DrawerCommand NavigationDrawerBloc::commandOf(NavigationHomePage page) {
    for (const auto& [command, commandPage] : pageCommands)
        if (commandPage == page)
            return command;
    return C::COMMAND_NONE;
}

void NavigationDrawerBloc::dispose() {
    m_disposed = true;
}

QCoro::Task<> NavigationDrawerBloc::executeCommand(DrawerCommand command) {
    if (isPageCommand(command)) {
        _handlePageCommand(command);
        co_return;
    }
    // The frame is read from the scaffold before the wait, and no member is touched after it,
    // because the command may delete this object meanwhile.
    auto carrying = carryOut(command, QPointer<QWidget>(m_scaffoldBloc.scaffoldKey()));
    co_await std::move(carrying);
}

void NavigationDrawerBloc::_handlePageCommand(DrawerCommand command) {
    // Dereferenced without a check: the one caller, executeCommand, has already found a page for
    // the command.
    const P page = *pageOf(command);
    if (page == m_pageProvider->currentPage())
        return;
    m_pageProvider->goToPage(page);
    // Queued, so listeners hear of the switch after this method has returned. The disposed mark is
    // tested at delivery, so a dispose in between still silences the signal, and Qt drops the call
    // if this object is deleted first.
    QMetaObject::invokeMethod(
        this,
        [this, page] {
            if (!m_disposed)
                Q_EMIT pageChanged(page);
        },
        Qt::QueuedConnection);
}

QCoro::Task<> NavigationDrawerBloc::carryOut(DrawerCommand command, QPointer<QWidget> frame) {
    WidgetViewContext context(frame);
    // Filled by the handlers below: a UserMessage is shown in its own words without a report,
    // while another standard exception is reported and shown as a general text.
    std::optional<QString> failure;
    try {
        switch (command) {
        case C::COMMAND_QUIT: {
            auto quitting = CompanySession::handleOnQuit(context);
            co_await std::move(quitting);
            break;
        }
        case C::COMMAND_SYNCDATA:
            if (isShown(frame)) {
                auto updating = updateData(frame);
                co_await std::move(updating);
            }
            break;
        case C::COMMAND_SETTINGS:
            if (isShown(frame)) {
                auto settings = context.pushNamed(QStringLiteral("/settings"));
                co_await std::move(settings);
            }
            break;
        default:
            break;
        }
    } catch (const UserMessage& e) {
        failure = e.text();
    } catch (const std::exception& e) {
        ErrorReport::captureException(e, {{QStringLiteral("where"), "drawer command"}});
        failure = QStringLiteral("Si è verificato un errore");
    }
    if (failure)
        context.toastError(*failure);
}

QCoro::Task<> NavigationDrawerBloc::updateData(QPointer<QWidget> frame) {
    WidgetViewContext context(frame);
    auto asking = context.syncDataDialog();
    const std::optional<QString> answer = co_await std::move(asking);
    if (!answer)
        co_return;
    const auto params = Params::current();
    // Read once and kept, so the image step after the update follows the setting as it stood
    // before it; false while no parameters are open.
    const bool offlineImages = params && params->offlineImages;
    auto updating = DatabaseUpdater::updateDatabaseFromServer(context, *answer == QStringLiteral("T"), false,
                                                              offlineImages, true);
    const bool updated = co_await std::move(updating);
    // Images are fetched only after a successful update with offline images on; in that case the
    // closing message is shown here, once the download has ended.
    if (!updated || !offlineImages)
        co_return;
    auto downloading = ScreenRegistry::downloadImages(frame);
    co_await std::move(downloading);
    co_await DatabaseUpdater::showDone(context);
}
