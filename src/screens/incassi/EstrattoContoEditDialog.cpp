/*
 * Joins the allocation state, the selectable statement and the save into one page. The statement
 * works directly on m_state and calls back when a load or a tick changes it, and the callback
 * rebuilds the app bar from the state's totals. _confirm then runs validation, till dialog, save
 * and receipt in that order, while m_saving and m_saved tell back() what leaving means at each
 * stage. The coroutine may outlive the page, so after a wait the members are touched only once the
 * QPointer has been checked.
 */
#include "screens/incassi/EstrattoContoEditDialog.h"

#include "core/DecimalsManager.h"
#include "data/Params.h"
#include "models/IncassiPagamenti.h"
#include "screens/incassi/EstrattoContoConfirmDialog.h"
#include "screens/incassi/EstrattoContoFragment.h"
#include "shell/ItemInfo.h"
#include "shell/OverlayRoute.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldAppBar.h"
#include "shell/ScaffoldBloc.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppColors.h"
#include "widgets/AppIcons.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

EstrattoContoEditDialog::EstrattoContoEditDialog(QString flagCF, QString cliFor,
                                                 QList<std::shared_ptr<Scadenze>> items,
                                                 std::optional<double> importo, QWidget* parent)
    : ScaffoldPage(parent), m_state(std::move(flagCF), std::move(cliFor), importo) {
    setObjectName(QStringLiteral("EstrattoContoEditDialog"));
    scaffold()->appBar()->setColor(AppColors::accent);
    BaseListFragment view;
    view.scaffoldBloc = &scaffoldBloc();
    view.embedded = true;
    QPointer<EstrattoContoEditDialog> self(this);
    // The statement keeps the address of m_state, so both work on one allocation and the state has
    // to stay in place as long as the statement uses it.
    m_statement = new EstrattoContoFragment(view, m_state, std::move(items), [self] {
        if (self)
            self->refreshAppBar();
    });
    setScreen(m_statement);
    scaffoldBloc().setFilterDrawer(m_statement->buildRightDrawer());
    refreshAppBar();
}

QCoro::Task<bool> EstrattoContoEditDialog::show(QWidget* context, QString flagCF, QString cliFor,
                                                QList<std::shared_ptr<Scadenze>> items,
                                                std::optional<double> importo) {
    auto page = std::make_unique<EstrattoContoEditDialog>(std::move(flagCF), std::move(cliFor),
                                                          std::move(items), importo);
    auto pushing = OverlayRoute::push(context, std::move(page), OverlayRoute::Kind::Page);
    const std::any result = co_await std::move(pushing);
    // The pointer form of any_cast gives null instead of throwing when the result holds no bool,
    // so a page closed without a value counts as not saved.
    const bool* saved = std::any_cast<bool>(&result);
    co_return saved&&* saved;
}

QWidget* EstrattoContoEditDialog::buildTitle() const {
    auto* title = new QWidget;
    title->setObjectName(QStringLiteral("importiTitle"));
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    const auto info = [](const QString& caption, double value, const QString& name) {
        auto* cell = new ItemInfo({.title = caption,
                                   .value = DecimalsManager::fmtDG(value, false, true),
                                   .onTap = {},
                                   .skipDivider = true,
                                   .valueColor = Qt::white,
                                   .titleColor = Qt::white});
        cell->setObjectName(name);
        return cell;
    };
    // molt() is -1 for a supplier, so a payment of 100 appears here as -100 and a cash-in of 100
    // as 100. Residuo below keeps the sign that totaleResiduo gives it.
    row->addWidget(info(QStringLiteral("Importo"), m_state.totaleSaldato() * m_state.molt(),
                        QStringLiteral("importoInfo")),
                   1);
    if (m_state.useForcedImporto()) {
        auto* divider = new QWidget;
        divider->setFixedWidth(1);
        divider->setAutoFillBackground(true);
        QPalette white = divider->palette();
        white.setColor(QPalette::Window, Qt::white);
        divider->setPalette(white);
        row->addWidget(divider);
        row->addWidget(
            info(QStringLiteral("Residuo"), m_state.totaleResiduo(), QStringLiteral("residuoInfo")), 1);
    }
    return title;
}

// The title and both buttons are built anew at each call, so m_conferma points to the latest
// CONFERMA and a button pointer kept from before a refresh may be stale.
void EstrattoContoEditDialog::refreshAppBar() {
    ScaffoldBloc& bloc = scaffoldBloc();
    if (bloc.isDisposed())
        return;
    bloc.appBarTitle(QString(), QString(), buildTitle());
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAutoRaise(true);
    close->setIcon(AppIcons::icon(AppIcons::Icon::Close, 24, Qt::white));
    close->setIconSize(QSize(24, 24));
    close->setToolTip(QStringLiteral("Chiudi"));
    QPointer<EstrattoContoEditDialog> self(this);
    connect(close, &QToolButton::clicked, close, [self] {
        if (self)
            self->back();
    });
    bloc.appBarLeftIcon(close);
    auto* conferma = new QPushButton(QStringLiteral("CONFERMA"));
    conferma->setObjectName(QStringLiteral("confermaAction"));
    conferma->setFlat(true);
    conferma->setCursor(Qt::PointingHandCursor);
    conferma->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 16px; font-weight: 500; "
                                           "border: none; background: transparent; padding: 8px; }"));
    connect(conferma, &QPushButton::clicked, conferma, [self] {
        if (self)
            self->_confirm();
    });
    m_conferma = conferma;
    bloc.appBarActions({conferma});
}

void EstrattoContoEditDialog::back() {
    // m_saved has to be tested first: m_saving stays true after the commit, so with the tests
    // swapped the page could not be left while the receipt prints.
    if (m_saved) {
        OverlayRoute::pop(this, true);
        return;
    }
    if (m_saving)
        return;
    m_state.clearAll();
    OverlayRoute::pop(this);
}

void EstrattoContoEditDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        back();
        return;
    }
    ScaffoldPage::keyPressEvent(event);
}

QCoro::Task<> EstrattoContoEditDialog::_confirm() {
    if (m_saving)
        co_return;
    QPointer<EstrattoContoEditDialog> self(this);
    if (const std::optional<QString> refusal = m_state.validate()) {
        WidgetViewContext(this).toastError(*refusal);
        co_return;
    }
    // One flag is enough for the whole registration because select() refuses to mix the two kinds
    // of item.
    const bool flagExtra = m_state.hasCheckedExtra();
    // Set before the till dialog opens, so from here a second CONFERMA returns at once and back()
    // does nothing. Leaving the dialog without a result, or a failed save, clears it again.
    m_saving = true;
    auto asking = EstrattoContoConfirmDialog::ask(this, m_state.flagCF(),
                                                  DecimalsManager::roundDG(m_state.totaleSaldato()));
    const std::optional<EstrattoContoConfirmDialog::Result> till = co_await std::move(asking);
    if (!self)
        co_return;
    if (!till) {
        m_saving = false;
        co_return;
    }
    // The window outlives the page: the receipt and its failure still reach the user.
    WidgetViewContext context(window());
    // registration() copies the allocation while the page is known to exist, and save() is static,
    // so the page may go away during the save.
    auto saving =
        EstrattoContoEditDialogState::save(m_state.registration(till->dataReg, till->importi, flagExtra));
    auto waiting = waitingDialog(context, std::move(saving), saveError);
    const std::optional<qint64> id = co_await std::move(waiting);
    if (!id) {
        if (self)
            m_saving = false;
        co_return;
    }
    // Committed: whatever the print does, the page ends as saved and the statement reloads, so the same
    // allocation is never offered again.
    if (self)
        m_saved = true;
    // The context lives in this coroutine's frame, so the reference handed to printRicevuta stays
    // valid for the whole wait.
    auto printing = printRicevuta(context, *id);
    co_await std::move(printing);
    if (self)
        OverlayRoute::pop(this, true);
}

QCoro::Task<> EstrattoContoEditDialog::printRicevuta(ViewContext& context, qint64 id) {
    const int copies = Params::isCustomOndraq() ? 2 : 1;
    bool failed = false;
    try {
        // A copy that fails ends the loop, so a failure on the first of two skips the second and
        // one message is shown. The exception stops here, which lets _confirm go on to close the
        // page.
        for (int copy = 0; copy < copies; ++copy) {
            auto printing = IncassiPagamenti::printRicevuta(context, id);
            co_await std::move(printing);
        }
    } catch (...) {
        failed = true;
    }
    if (failed)
        context.toastError(saveError);
}
