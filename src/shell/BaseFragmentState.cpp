/*
 * Keeps one body widget in the layout and swaps it as loading proceeds. initEventBus subscribes,
 * shows the waiting body and starts the load; when that ends, the marks are set and rebuild picks
 * the data or the error body. doneEventBus cancels the subscriptions and sets the flag behind
 * mounted, so a load that ends after it changes nothing.
 */
#include "shell/BaseFragmentState.h"

#include "core/AppEvents.h"
#include "shell/OverlayRoute.h"
#include "widgets/AppIcons.h"
#include "widgets/ContentErrorWidget.h"
#include "widgets/ContentWaitWidget.h"
#include "widgets/FocusChain.h"

#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

BaseFragmentState::BaseFragmentState(BaseFragment view, QWidget* parent)
    : BaseState(parent), m_view(std::move(view)), m_layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("screen"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

QWidget* BaseFragmentState::buildLeftIcon() {
    if (!backIcon())
        return nullptr;
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setAutoRaise(true);
    back->setIcon(AppIcons::icon(AppIcons::Icon::ArrowBack, 24, Qt::white));
    back->setIconSize(QSize(24, 24));
    // The button is created without a parent and handed to the caller, so it may outlive the
    // screen.
    QPointer<BaseFragmentState> self(this);
    connect(back, &QToolButton::clicked, back, [self] {
        if (self)
            OverlayRoute::pop(self);
    });
    return back;
}

QCoro::Task<bool> BaseFragmentState::loadData() {
    co_return false;
}

void BaseFragmentState::onBarcodeScanned(const QString&) {}

QCoro::Task<bool> BaseFragmentState::onWillPopCallback() {
    co_return true;
}

void BaseFragmentState::onFirstLayout() {
    eventbus().fire(OnFirstLayoutEvent(this));
}

QWidget* BaseFragmentState::buildWaiting() const {
    auto* waiting = new ContentWaitWidget;
    waiting->setObjectName(QStringLiteral("waitingBody"));
    QPalette colours = waiting->palette();
    colours.setColor(QPalette::Window, Qt::white);
    waiting->setPalette(colours);
    waiting->setAutoFillBackground(true);
    return waiting;
}

QWidget* BaseFragmentState::buildHasError() const {
    auto* error = new ContentErrorWidget;
    error->setObjectName(QStringLiteral("hasErrorBody"));
    return error;
}

bool BaseFragmentState::mounted() const {
    return !m_tornDown;
}

void BaseFragmentState::rebuild() {
    // The error mark wins over the waiting one, and the data body is built only when neither is
    // set.
    QWidget* next = m_error ? buildHasError() : m_waiting ? buildWaiting() : buildHasData();
    // buildHasData may return the widget already shown; it then stays in place, with its focus
    // untouched.
    if (next == m_body)
        return;
    // A control of the old body that held the keyboard hands it to the control in its place, not to a
    // chance control of the window (a dialog opened from a cell gives the focus back before the redraw).
    const int focused = m_body ? FocusChain::focusedPlace(m_body) : -1;
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        // Deferred, because a rebuild can start from a signal of a control inside the old body,
        // which must survive until its handler returns. Until then it is hidden and out of the
        // layout.
        m_body->deleteLater();
    }
    m_body = next;
    if (next) {
        m_layout->addWidget(next, 1);
        next->show();
        FocusChain::focusPlace(next, focused);
    }
}

void BaseFragmentState::initEventBus() {
    m_databaseUpdated =
        eventbus().listen<DatabaseUpdated>(this, [this](const DatabaseUpdated&) { filtersChanged(); });
    m_showExtraChanged = eventbus().listen<ShowExtraChanged>(this, [this](const ShowExtraChanged&) {
        filtersChanged();
        refreshAppBar();
    });
    m_magazzinoChanged = eventbus().listen<CurrentMagazzinoChangedEvent>(
        this, [this](const CurrentMagazzinoChangedEvent&) { filtersChanged(); });
    m_barcodeScanned = BarcodeScanRouter::listen(
        this, [this](const QString& barcode) { onBarcodeScanned(barcode); },
        [this] { return readsBarcodes(); }, [this] { return busyWithBarcode(); });
    m_waiting = true;
    rebuild();
    // A QCoro task starts running at once, up to its first suspension. With the default loadData,
    // which never suspends, the data body is therefore built before this call returns.
    runLoadData();
}

QCoro::Task<> BaseFragmentState::runLoadData() {
    QPointer<BaseFragmentState> self(this);
    bool failed = false;
    try {
        // The result is ignored: only an exception sets the error mark, so a load that returns
        // false still leads to the data body.
        co_await loadData();
    } catch (...) {
        failed = true;
    }
    // Two cases end here: the screen was destroyed during the load, or it still exists but has
    // been torn down.
    if (!self || !self->mounted())
        co_return;
    m_waiting = false;
    m_error = failed;
    rebuild();
}

void BaseFragmentState::doneEventBus() {
    m_tornDown = true;
    m_barcodeScanned.cancel();
    m_databaseUpdated.cancel();
    m_showExtraChanged.cancel();
    m_magazzinoChanged.cancel();
}
