/*
 * Fills the detail page of one recorded cash-in or payment from the record it was given. The open
 * items come from a provider filtered by the record's id, while loadData reads the waiting reason
 * into m_refusal. buildHasData depends on that value having been read, since it decides there
 * whether the list stands alone or under the reason. Printing runs apart from the loading and
 * turns a failure into a message.
 */
#include "screens/incassi/SommarioDetails.h"

#include "core/DecimalsManager.h"
#include "core/PrefManager.h"
#include "models/IncassiPagamentiSync.h"
#include "screens/incassi/EstrattoContoListItem.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppIcons.h"
#include "widgets/ListTextLabel.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

SommarioDetails::SommarioDetails(BaseListFragment view, IncassiPagamenti record, QWidget* parent)
    : BaseFragmentStateList<Scadenze>(std::move(view), parent), m_record(std::move(record)) {
    setObjectName(QStringLiteral("SommarioDetails"));
}

QString SommarioDetails::subtitleText() const {
    return DecimalsManager::fmtDate(m_record.dataReg);
}

QCoro::Task<bool> SommarioDetails::loadData() {
    QPointer<SommarioDetails> self(this);
    auto reading = IncassiPagamentiSync::waitingReasonOf(m_record.id);
    const std::optional<QString> refusal = co_await std::move(reading);
    // The page can be closed during the await, so the member is written only while self still
    // points to it.
    if (self)
        self->m_refusal = refusal;
    // True with or without a reason, since a waiting record still shows its rows.
    co_return true;
}

QWidget* SommarioDetails::buildHasData() {
    QWidget* list = BaseFragmentStateList<Scadenze>::buildHasData();
    if (!m_refusal)
        return list;
    if (!m_page) {
        m_page = new QWidget;
        auto* column = new QVBoxLayout(m_page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        QLabel* refusal = ListTextLabel::textLabel(QStringLiteral("refusal"), 12, refusalColor);
        refusal->setText(*m_refusal);
        refusal->setWordWrap(true);
        refusal->setContentsMargins(16, 8, 16, 8);
        column->addWidget(refusal);
        // Stretch 1 gives the list all the height the reason leaves.
        column->addWidget(list, 1);
    }
    return m_page;
}

std::unique_ptr<ListModelBloc<Scadenze>> SommarioDetails::createModelsBloc() {
    QVariantMap filters = view().additiveFilters.value_or(QVariantMap());
    // Replaces an equal key from the view's own filters, so the list stays bound to this record.
    filters.insert(QStringLiteral("incassoPagamento"), m_record.id);
    return Scadenze::createProvider(filters);
}

QWidget* SommarioDetails::buildItem(const Scadenze& item) {
    return new EstrattoContoListItem(std::make_shared<Scadenze>(item), nullptr, {});
}

QList<QWidget*> SommarioDetails::buildActions() {
    if (!PrefManager::canPrintRicevutaIncassoPagamento())
        return BaseFragmentStateList<Scadenze>::buildActions();
    // Takes the place of the base's actions instead of joining them.
    auto* print = new QToolButton;
    print->setObjectName(QStringLiteral("printAction"));
    print->setAutoRaise(true);
    print->setIcon(AppIcons::icon(AppIcons::Icon::Print, 24, Qt::white));
    print->setIconSize(QSize(24, 24));
    QPointer<SommarioDetails> self(this);
    connect(print, &QToolButton::clicked, print, [self] {
        if (self)
            self->printRicevuta();
    });
    return {print};
}

QCoro::Task<> SommarioDetails::printRicevuta() {
    QPointer<SommarioDetails> self(this);
    WidgetViewContext context(this);
    bool failed = false;
    try {
        auto printing = IncassiPagamenti::printRicevuta(context, m_record.id);
        co_await std::move(printing);
    } catch (...) {
        // Only noted here: the message needs the page, which is checked after the handler.
        failed = true;
    }
    if (self && failed)
        WidgetViewContext(this).toastError(printError);
}
