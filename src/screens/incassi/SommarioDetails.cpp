#include "screens/incassi/SommarioDetails.h"

#include "core/DecimalsManager.h"
#include "core/PrefManager.h"
#include "screens/incassi/EstrattoContoListItem.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppIcons.h"

#include <QPointer>
#include <QToolButton>

SommarioDetails::SommarioDetails(BaseListFragment view, IncassiPagamenti record, QWidget* parent)
    : BaseFragmentStateList<Scadenze>(std::move(view), parent), m_record(std::move(record)) {
    setObjectName(QStringLiteral("SommarioDetails"));
}

QString SommarioDetails::subtitleText() const {
    return DecimalsManager::fmtDate(m_record.dataReg);
}

std::unique_ptr<ListModelBloc<Scadenze>> SommarioDetails::createModelsBloc() {
    QVariantMap filters = view().additiveFilters.value_or(QVariantMap());
    filters.insert(QStringLiteral("incassoPagamento"), m_record.id);
    return Scadenze::createProvider(filters);
}

QWidget* SommarioDetails::buildItem(const Scadenze& item) {
    return new EstrattoContoListItem(std::make_shared<Scadenze>(item), nullptr, {});
}

QList<QWidget*> SommarioDetails::buildActions() {
    if (!PrefManager::canPrintRicevutaIncassoPagamento())
        return BaseFragmentStateList<Scadenze>::buildActions();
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
        failed = true;
    }
    if (self && failed)
        WidgetViewContext(this).toastError(printError);
}
