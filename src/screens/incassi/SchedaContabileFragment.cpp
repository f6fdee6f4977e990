/*
 * Loads and lists the ledger lines of one party, with their sum in a last row. The filter values
 * set in createModelsBloc are the starting query, and the drawer offers switches and dates on the
 * same keys. At each load the loader passes the current values through requestFilters, which turns
 * them into what the server request takes, and fetches the lines in one go. A failed answer
 * becomes a message for the user.
 */
#include "screens/incassi/SchedaContabileFragment.h"

#include "core/Globals.h"
#include "core/OVDateUtils.h"
#include "core/UserMessage.h"
#include "screens/incassi/SchedaContabileListItem.h"
#include "widgets/TotaliRow.h"
#include "shell/OVMDrawerFiltersSwitchItems.h"
#include "shell/OVMDrawerFiltersValueItem.h"

#include <QDateTime>

SchedaContabileFragment::SchedaContabileFragment(BaseListFragment view, QString flagCF, QString codice,
                                                 QString subtitle, QWidget* parent)
    : BaseFragmentStateList<SchedaContabile>(std::move(view), parent), m_flagCF(std::move(flagCF)),
      m_codice(std::move(codice)), m_subtitle(std::move(subtitle)) {
    setObjectName(QStringLiteral("SchedaContabileFragment"));
}

// Example: a dateFrom of 1 January goes out as an OVDateTime, while an empty dateTo is left out. A
// switch that is off holds false, which is not null, so it is still sent. An invalid date is
// dropped as well.
QVariantMap SchedaContabileFragment::requestFilters(const QVariantMap& filters) {
    QVariantMap request;
    for (auto it = filters.cbegin(); it != filters.cend(); ++it) {
        const QVariant& value = it.value();
        if (value.metaType() == QMetaType::fromType<QDateTime>()) {
            const QDateTime date = value.toDateTime();
            if (date.isValid())
                request.insert(it.key(), QVariant::fromValue(OVDateTime::fromQDateTime(date)));
        } else if (!value.isNull()) {
            request.insert(it.key(), value);
        }
    }
    return request;
}

std::unique_ptr<ListModelBloc<SchedaContabile>> SchedaContabileFragment::createModelsBloc() {
    QVariantMap filters = view().additiveFilters.value_or(QVariantMap());
    // These inserts replace values of the same key that came with the view, while its other
    // filters are kept.
    filters.insert(QStringLiteral("dateFrom"), OVDateUtils::firstDayOfTheYear().toQDateTime());
    filters.insert(QStringLiteral("dateTo"), QVariant());
    for (const char* key : {"tipologia_N", "tipologia_S", "tipologia_P", "flagExtra_N"})
        filters.insert(QString::fromLatin1(key), true);
    // Follows the global setting. When that is off the value is false, and buildFilterDrawerItems
    // leaves out the switch that could turn it on.
    filters.insert(QStringLiteral("flagExtra_E"), globals().showExtra);
    // The loader captures copies of the party's codes rather than the fragment, so it doesn't
    // depend on the fragment's members while a fetch is pending.
    const QString flagCF = m_flagCF;
    const QString codice = m_codice;
    return std::make_unique<ListModelBloc<SchedaContabile>>(
        [flagCF, codice](QString, QVariantMap additive, int, int) -> QCoro::Task<QList<SchedaContabile>> {
            auto fetching = SchedaContabile::fetch(flagCF, codice, requestFilters(additive));
            const ApiRecordListResult<SchedaContabile> answer = co_await std::move(fetching);
            if (!answer.result)
                throw UserMessage(loadError);
            co_return answer.items;
        },
        filters, true);
}

// Each key here must match one that createModelsBloc fills, since the same map goes to the server.
// A key spelled differently would leave the default in force beside the user's choice.
BaseFragmentStateListBase::FilterItems SchedaContabileFragment::buildFilterDrawerItems() {
    using Kind = OVMDrawerFiltersValueItem::ValueKind;
    FilterItems items{
        std::make_shared<OVMDrawerFiltersValueItem>(QStringLiteral("Data inizio"), QStringLiteral("dateFrom"),
                                                    Kind::Date),
        std::make_shared<OVMDrawerFiltersValueItem>(QStringLiteral("Data fine"), QStringLiteral("dateTo"),
                                                    Kind::Date),
        std::make_shared<OVMDrawerFiltersSwitchItems>(
            QStringLiteral("Tipologia"),
            QList<OVMDrawerFiltersSwitchItem>{{QStringLiteral("Normali"), QStringLiteral("tipologia_N")},
                                              {QStringLiteral("Previsionali"), QStringLiteral("tipologia_S")},
                                              {QStringLiteral("Provvisori"), QStringLiteral("tipologia_P")}}),
        std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Fiscali"),
                                                     QStringLiteral("flagExtra_N")),
    };
    if (globals().showExtra)
        items << std::make_shared<OVMDrawerFiltersSwitchItem>(QStringLiteral("Extracontabili"),
                                                              QStringLiteral("flagExtra_E"));
    return items;
}

QWidget* SchedaContabileFragment::buildItem(const SchedaContabile& item) {
    return new SchedaContabileListItem(item);
}

QWidget* SchedaContabileFragment::buildList(const Items& items, bool) {
    // Every line comes in one fetch; the cell after the last line is the totals row.
    return BaseFragmentStateList<SchedaContabile>::buildList(items, false);
}

// The index just past the last line is the totals row. With no lines, that is index 0 and the
// total is 0.
QWidget* SchedaContabileFragment::buildCell(LazyListView::Mode mode, int index) {
    if (index < shownItems().size())
        return BaseFragmentStateList<SchedaContabile>::buildCell(mode, index);
    // Both fields are added with the signs they carry: a line with dare 100 and one with avere -40
    // total 60. The sum covers the lines shown now and is worked out again whenever the cell is
    // built.
    double totale = 0;
    for (const auto& line : shownItems())
        totale += line->dare + line->avere;
    return new TotaliRow({{QStringLiteral("Totale"), totale, QStringLiteral("totale")}});
}
