/*
 * Holds the chosen dimension and the day the pager is centred on, and turns user choices into
 * refresh requests. A tab change, a picked period and the refresh button do not call the pages
 * directly: each fires a NeedRefreshEvent on the event bus, carrying just the values to change.
 * Pages built later do not depend on those events, since buildPage gives them their day and the
 * dimension selected at that time.
 */
#include "screens/sommario/AnalisiPeriodicaFragment.h"

#include "core/AppEvents.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "screens/sommario/AnalisiPeriodicaPager.h"
#include "screens/sommario/AppBarTabBar.h"
#include "screens/sommario/DateRangeDialog.h"
#include "screens/sommario/InternalAnalisiPeriodicaFragment.h"
#include "screens/sommario/SommarioIcons.h"
#include "shell/ScaffoldBloc.h"
#include "widgets/AppIcons.h"

#include <QToolButton>

namespace {
OVDateTime dayOf(QDate date) {
    return OVDateTime::local(date.year(), date.month(), date.day());
}

QToolButton* analysisIconButton(const QString& name, const QPixmap& icon) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(48, 48);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}
} // namespace

AnalisiPeriodicaFragment::AnalisiPeriodicaFragment(BaseFragment view, QWidget* parent)
    : BaseAppBarFragment(std::move(view), parent), m_today(Clock::now().date()) {
    setObjectName(QStringLiteral("analisiPeriodicaFragment"));
    // Without a scaffold there is no app bar to hold the tabs, so m_tabBar stays null and the
    // first dimension stays selected.
    if (ScaffoldBloc* bloc = this->view().scaffoldBloc) {
        auto* tabs = new AppBarTabBar(tabTexts);
        connect(tabs, &QTabBar::currentChanged, this, &AnalisiPeriodicaFragment::onTabChanged);
        m_tabBar = tabs;
        bloc->appBarBottom(tabs);
    }
}

// The order must match tabTexts in the header, because the same index picks the caption there and
// the type here: index 2 is "ARTICOLI" and "articoli".
QString AnalisiPeriodicaFragment::typeOf(int index) {
    static const QStringList types = {QStringLiteral("sedi"),     QStringLiteral("gruppi_merc"),
                                      QStringLiteral("articoli"), QStringLiteral("clienti"),
                                      QStringLiteral("agenti"),   QStringLiteral("postazioni"),
                                      QStringLiteral("utenti")};
    return index >= 0 && index < types.size() ? types.at(index) : types.first();
}

QList<QWidget*> AnalisiPeriodicaFragment::buildActions() {
    QToolButton* calendar =
        analysisIconButton(QStringLiteral("dateRangeButton"),
                           SommarioIcons::pixmap(SommarioIcons::Icon::DateRange, 24, Qt::white));
    QPointer<AnalisiPeriodicaFragment> self(this);
    connect(calendar, &QToolButton::clicked, calendar, [self] {
        if (self)
            self->pickDates();
    });
    QToolButton* refreshButton = analysisIconButton(QStringLiteral("refreshButton"),
                                                    AppIcons::pixmap(AppIcons::Icon::Refresh, 24, Qt::white));
    connect(refreshButton, &QToolButton::clicked, refreshButton, [] { refresh(); });
    return {calendar, refreshButton};
}

// Null until buildHasData has made the pager.
InternalAnalisiPeriodicaFragment* AnalisiPeriodicaFragment::currentPage() const {
    return m_pager ? qobject_cast<InternalAnalisiPeriodicaFragment*>(m_pager->currentWidget()) : nullptr;
}

QWidget* AnalisiPeriodicaFragment::buildHasData() {
    if (!m_pager)
        m_pager = new AnalisiPeriodicaPager(todayPage, [this](int page) { return buildPage(page); });
    return m_pager;
}

QWidget* AnalisiPeriodicaFragment::buildPage(int page) const {
    // Counts days from today's page: with todayPage at 365, page 364 is yesterday and page 0 is
    // 365 days ago. The same day goes in as both start and end, so a page begins as a single day.
    const QVariant day = QVariant::fromValue(dayOf(m_today.addDays(page - todayPage)));
    return new InternalAnalisiPeriodicaFragment(page, {{QStringLiteral("dateFrom"), day},
                                                       {QStringLiteral("dateTo"), day},
                                                       {QStringLiteral("type"), typeOf(m_index)}});
}

void AnalisiPeriodicaFragment::onTabChanged(int index) {
    // QTabBar reports -1 when it has no current tab; that must not replace the selected dimension.
    if (index == m_index || index < 0)
        return;
    // Set before the event is fired, so a page built in response to it already gets the new type.
    m_index = index;
    eventbus().fire(NeedRefreshEvent(QVariantMap{{QStringLiteral("type"), typeOf(index)}}));
}

QCoro::Task<> AnalisiPeriodicaFragment::pickDates() {
    QPointer<AnalisiPeriodicaFragment> self(this);
    // Asks the clock again instead of using m_today, so the latest day that can be picked is right
    // even after midnight.
    const QDate now = Clock::now().date();
    auto picking = DateRangeDialog::pick(this, QDate(1970, 1, 1), now, now);
    const QList<QDate> dates = co_await std::move(picking);
    // An empty list leaves the shown period as it is. With a single date, first and last are the
    // same and the period is that one day.
    if (!self || dates.isEmpty())
        co_return;
    const QVariant from = QVariant::fromValue(dayOf(dates.first()));
    const QVariant to = QVariant::fromValue(dayOf(dates.last()));
    eventbus().fire(NeedRefreshEvent(QVariantMap{{QStringLiteral("dateFrom"), from},
                                                 {QStringLiteral("dateTo"), to},
                                                 {QStringLiteral("type"), typeOf(m_index)}}));
}

void AnalisiPeriodicaFragment::refresh() {
    // An event without values: it asks for a reload and changes neither period nor dimension.
    eventbus().fire(NeedRefreshEvent());
}
