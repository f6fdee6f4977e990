/*
 * Fills a list sheet with verifications that can be taken and closes it with the outcome. The base
 * list gets its data from createModelsBloc() and its rows from buildItem(). A tap on a row leads
 * to takeOne(), the extra toolbar button to takeAll(). Both leave the taking to VerificheDocTake
 * and pop the sheet only when a result comes back.
 */
#include "screens/verifiche/VerificheDocTakeFragment.h"

#include "models/VerificheDocTake.h"
#include "screens/verifiche/VerificheDocIcons.h"
#include "screens/verifiche/VerificheDocListItem.h"
#include "shell/OverlayRoute.h"
#include "shell/WidgetViewContext.h"

#include <QPointer>
#include <QToolButton>

VerificheDocTakeFragment::VerificheDocTakeFragment(BaseListFragment view, QWidget* parent)
    : BaseFragmentStateList<VerificheDoc>(std::move(view), parent) {
    setObjectName(QStringLiteral("VerificheDocTakeFragment"));
}

QString VerificheDocTakeFragment::titleText() const {
    return QStringLiteral("Verifiche prelevabili");
}

QString VerificheDocTakeFragment::subtitleText() const {
    return QStringLiteral("Seleziona la verifica da prelevare");
}

std::unique_ptr<ListModelBloc<VerificheDoc>> VerificheDocTakeFragment::createModelsBloc() {
    // A view without additive filters passes an empty map.
    return VerificheDocTake::createProvider(view().additiveFilters.value_or(QVariantMap()));
}

QList<QWidget*> VerificheDocTakeFragment::buildActions() {
    // The base actions come first, so the take-all button is added after them.
    QList<QWidget*> actions = BaseFragmentStateList<VerificheDoc>::buildActions();
    auto* all = new QToolButton;
    all->setObjectName(QStringLiteral("takeAllAction"));
    all->setAutoRaise(true);
    all->setIcon(VerificheDocIcons::icon(VerificheDocIcons::Icon::DoneAll, 24, Qt::white));
    all->setIconSize(QSize(24, 24));
    all->setToolTip(QStringLiteral("Preleva tutte"));
    connect(all, &QToolButton::clicked, this, [this] { takeAll(); });
    actions << all;
    return actions;
}

QWidget* VerificheDocTakeFragment::buildItem(const VerificheDoc& item) {
    // The row's callback may run after the sheet is gone, hence the guarded pointer.
    QPointer<VerificheDocTakeFragment> self(this);
    return new VerificheDocListItem(item, VerificheDocListItem::Kind::Offered,
                                    [self](const VerificheDoc& verifica) {
                                        if (self)
                                            self->takeOne(verifica);
                                    });
}

QCoro::Task<> VerificheDocTakeFragment::takeOne(VerificheDoc verifica) {
    QPointer<VerificheDocTakeFragment> self(this);
    WidgetViewContext context(this);
    auto taking = VerificheDocTake::take(context, std::move(verifica));
    const std::optional<VerificheDocTake::PageResult> result = co_await std::move(taking);
    // No result means nothing was taken, and the sheet stays open for another choice.
    if (self && result)
        OverlayRoute::pop(self, std::any(*result));
}

QCoro::Task<> VerificheDocTakeFragment::takeAll() {
    QPointer<VerificheDocTakeFragment> self(this);
    // Copies the items as they stand at the tap, so changes to the list during the wait do not
    // alter what is taken.
    QList<VerificheDoc> listed;
    for (const auto& verifica : modelsBloc().items())
        listed << *verifica;
    WidgetViewContext context(this);
    auto taking = VerificheDocTake::takeAll(context, std::move(listed));
    const std::optional<int> count = co_await std::move(taking);
    // A count of 0 is still a value and closes the sheet; only an empty optional keeps it open.
    // The number is wrapped in PageResult because std::any gives back only the exact type stored,
    // and takeOne() returns that same type.
    if (self && count)
        OverlayRoute::pop(self, std::any(VerificheDocTake::PageResult(*count)));
}
