/*
 * Loads the analysis lines for one period and shows them in a list under a bar with the dates. The
 * filters given to the constructor travel in the view's additiveFilters, from which
 * createModelsBloc passes them to the bloc that calls fetchLines. The bloc's state changes drive
 * updateDateBar, which reads the period back from the bloc's filters. Both the request and the bar
 * get their dates through dateOf, so they accept the same values.
 */
#include "screens/sommario/InternalAnalisiPeriodicaFragment.h"

#include "core/DecimalsManager.h"
#include "core/Globals.h"
#include "core/OVDateUtils.h"
#include "core/UserMessage.h"
#include "screens/sommario/AnalisiPeriodicaListItem.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// Gives a date only when the filter holds exactly an OVDateTime. A missing key yields an invalid
// QVariant, whose type differs, so it ends as nullopt just like a value of another type; nothing
// is converted.
std::optional<OVDateTime> dateOf(const QVariantMap& filters, const QString& key) {
    const QVariant value = filters.value(key);
    if (value.metaType() != QMetaType::fromType<OVDateTime>())
        return std::nullopt;
    return value.value<OVDateTime>();
}

// The search text and the two numbers the bloc passes are ignored, since one request brings all
// the lines. The filters are taken by value, so the coroutine keeps its own copy while it is
// suspended.
QCoro::Task<QList<AnalisiPeriodica>> fetchLines(QString, QVariantMap filters, int, int) {
    const auto from = dateOf(filters, QStringLiteral("dateFrom"));
    const auto to = dateOf(filters, QStringLiteral("dateTo"));
    // Both ends of the period are required; without either one no request is sent and the failure
    // surfaces as a UserMessage, as a failed answer does below.
    if (!from || !to)
        throw UserMessage(QStringLiteral("Si è verificato un errore"));
    auto fetching = AnalisiPeriodica::fetch(filters.value(QStringLiteral("type")).toString(), *from, *to,
                                            globals().showExtra);
    const auto answer = co_await std::move(fetching);
    if (!answer.result)
        throw UserMessage(QStringLiteral("Si è verificato un errore"));
    co_return answer.items;
}

// A day over its weekday's name.
QWidget* dayLabel(const OVDateTime& day, const QString& name) {
    auto* box = new QWidget;
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* date = new QLabel(DecimalsManager::fmtDate(day));
    date->setObjectName(QStringLiteral("date"));
    date->setAlignment(Qt::AlignCenter);
    QFont medium = date->font();
    medium.setWeight(QFont::Medium);
    date->setFont(medium);
    column->addWidget(date);
    auto* weekday = new QLabel(OVDateUtils::dayOfWeekName(day));
    weekday->setObjectName(QStringLiteral("weekday"));
    weekday->setAlignment(Qt::AlignCenter);
    QFont small = weekday->font();
    small.setPixelSize(9);
    weekday->setFont(small);
    weekday->setStyleSheet(
        QStringLiteral("color: %1;").arg(InternalAnalisiPeriodicaFragment::weekdayColor.name()));
    column->addWidget(weekday);
    return box;
}

// Wraps the filters in the view the base class is constructed with, as the fields must be set
// before that constructor runs.
BaseListFragment pageView(QVariantMap filters) {
    BaseListFragment view;
    view.embedded = true;
    view.additiveFilters = std::move(filters);
    return view;
}
} // namespace

InternalAnalisiPeriodicaFragment::InternalAnalisiPeriodicaFragment(int page, QVariantMap filters,
                                                                   QWidget* parent)
    : TotalsListState<AnalisiPeriodica>(pageView(std::move(filters)), parent), m_page(page) {
    setObjectName(QStringLiteral("InternalAnalisiPeriodicaFragment_%1").arg(page));
}

std::unique_ptr<ListModelBloc<AnalisiPeriodica>> InternalAnalisiPeriodicaFragment::createModelsBloc() {
    return std::make_unique<ListModelBloc<AnalisiPeriodica>>(
        &fetchLines, view().additiveFilters.value_or(QVariantMap()), true);
}

QWidget* InternalAnalisiPeriodicaFragment::buildHasData() {
    // The column is built on the first call and handed back on later ones, so the list and the
    // signal connection are not set up again.
    if (!m_column) {
        m_column = new QWidget;
        auto* column = new QVBoxLayout(m_column);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_dateBar = new QWidget;
        m_dateBar->setObjectName(QStringLiteral("dateBar"));
        m_dateBar->setFixedHeight(dateBarHeight);
        // A plain QWidget does not paint its palette's window colour unless this is set; the white
        // below depends on it.
        m_dateBar->setAutoFillBackground(true);
        QPalette colours = m_dateBar->palette();
        colours.setColor(QPalette::Window, Qt::white);
        m_dateBar->setPalette(colours);
        m_dateBarLayout = new QHBoxLayout(m_dateBar);
        m_dateBarLayout->setContentsMargins(0, 0, 0, 0);
        m_dateBarLayout->setSpacing(0);
        column->addWidget(m_dateBar);
        // The base class supplies the list itself; the stretch of 1 gives it all the height the
        // fixed bar leaves.
        column->addWidget(TotalsListState<AnalisiPeriodica>::buildHasData(), 1);
        connect(&modelsBloc(), &ListModelBlocBase::stateChanged, this,
                &InternalAnalisiPeriodicaFragment::updateDateBar);
        // The signal reports later changes only, so the bar is brought in line with the present
        // state here.
        updateDateBar();
    }
    return m_column;
}

// The bar shows the period of the lines shown, only once they are loaded.
void InternalAnalisiPeriodicaFragment::updateDateBar() {
    // Deleting a layout item leaves its widget alive, so the widget goes first. For stretches and
    // spacings widget() is null, and deleting null does nothing.
    while (QLayoutItem* item = m_dateBarLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool loaded = modelsBloc().state().isLoaded();
    m_dateBar->setVisible(loaded);
    const QVariantMap& filters = modelsBloc().additiveFilters();
    const auto from = dateOf(filters, QStringLiteral("dateFrom"));
    const auto to = dateOf(filters, QStringLiteral("dateTo"));
    if (!loaded || !from || !to)
        return;
    m_dateBarLayout->addStretch(1);
    m_dateBarLayout->addWidget(dayLabel(*from, QStringLiteral("dateFrom")));
    // Compares the calendar day and leaves out the time: 5 March 00:00 to 5 March 23:59 shows one
    // label, while 5 to 6 March shows two with a divider between them.
    const bool oneDay =
        from->year() == to->year() && from->month() == to->month() && from->day() == to->day();
    if (!oneDay) {
        m_dateBarLayout->addSpacing(5);
        auto* divider = new QFrame;
        divider->setObjectName(QStringLiteral("dateDivider"));
        divider->setFixedWidth(1);
        divider->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
        m_dateBarLayout->addWidget(divider);
        m_dateBarLayout->addSpacing(5);
        m_dateBarLayout->addWidget(dayLabel(*to, QStringLiteral("dateTo")));
    }
    m_dateBarLayout->addStretch(1);
}

QWidget* InternalAnalisiPeriodicaFragment::buildItem(const AnalisiPeriodica& item) {
    return new AnalisiPeriodicaListItem(item, isTotalsEntry(item));
}

AnalisiPeriodica InternalAnalisiPeriodicaFragment::totalsOf(const QList<AnalisiPeriodica>& lines) const {
    return AnalisiPeriodicaListItem::totals(lines);
}
