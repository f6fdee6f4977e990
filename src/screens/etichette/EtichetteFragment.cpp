/*
 * Runs the list of labels: it adds them from articles, removes them by swipe, prints them and
 * empties the list. Each operation is a coroutine that may outlive the page, so each keeps a
 * QPointer to it and checks that before touching the page again. Storage errors are caught, kept
 * as text and shown as toasts. The options sheet only names an action, which showOptions() passes
 * to print() or clear().
 */
#include "screens/etichette/EtichetteFragment.h"

#include "models/ArticoliServerActions.h"
#include "screens/etichette/EtichetteBottomSheet.h"
#include "screens/etichette/EtichetteListItem.h"
#include "shell/WidgetViewContext.h"
#include "widgets/AppIcons.h"
#include "widgets/DeleteSlidable.h"

#include <QToolButton>

EtichetteFragment::EtichetteFragment(BaseListFragment view, QWidget* parent)
    : ScanListFragment<Etichette>(std::move(view), parent) {
    setObjectName(QStringLiteral("EtichetteFragment"));
}

std::unique_ptr<ListModelBloc<Etichette>> EtichetteFragment::createModelsBloc() {
    return Etichette::createProvider();
}

QList<QWidget*> EtichetteFragment::buildActions() {
    auto* quick = new QToolButton;
    quick->setObjectName(QStringLiteral("quickModeAction"));
    quick->setAutoRaise(true);
    quick->setIcon(
        AppIcons::icon(AppIcons::Icon::DirectionsRun, 24, m_quick ? quickOnColor : QColor(Qt::white)));
    quick->setIconSize(QSize(24, 24));
    quick->setToolTip(QStringLiteral("Modalità rapida"));
    // The icon takes its colour when buildActions() runs, so the app bar is refreshed after the
    // switch to show the new mode.
    connect(quick, &QToolButton::clicked, this, [this] {
        m_quick = !m_quick;
        refreshAppBar();
    });
    auto* options = new QToolButton;
    options->setObjectName(QStringLiteral("optionsAction"));
    options->setAutoRaise(true);
    options->setIcon(AppIcons::icon(AppIcons::Icon::MoreVert, 24, Qt::white));
    options->setIconSize(QSize(24, 24));
    options->setToolTip(QStringLiteral("Opzioni stampa etichette"));
    connect(options, &QToolButton::clicked, this, [this] { showOptions(); });
    return {quick, options};
}

QWidget* EtichetteFragment::buildItem(const Etichette& item) {
    // The row shares the list's label, so that its reloads show in the list.
    std::shared_ptr<Etichette> label;
    // The item comes as a plain reference, so its shared pointer is found by comparing addresses.
    // An equal copy from elsewhere would not match and would give an empty widget.
    for (const auto& candidate : shownItems())
        if (candidate.get() == &item)
            label = candidate;
    if (!label)
        return new QWidget;
    QPointer<EtichetteFragment> self(this);
    // The swipe keeps the id rather than the label, and remove() looks the label up again when it
    // runs.
    const qint64 id = label->id;
    return new DeleteSlidable(new EtichetteListItem(label), QStringLiteral("Elimina riga"), [self, id] {
        if (self)
            self->remove(id);
    });
}

QCoro::Task<> EtichetteFragment::onArticolo(Articoli articolo) {
    QPointer<EtichetteFragment> self(this);
    WidgetViewContext context(this);
    std::optional<Etichette> label;
    // Quick mode makes the label straight from the article; otherwise the editor is shown and may
    // give none, in which case nothing is stored.
    if (m_quick) {
        auto making = Etichette::fromArticolo(std::move(articolo), &context);
        label = co_await std::move(making);
    } else {
        auto asking = ArticoliServerActions::showEtichette(context, std::move(articolo));
        label = co_await std::move(asking);
    }
    if (!self || !label)
        co_return;
    // The list may go while the label is stored: a failure is shown on the window.
    WidgetViewContext shown(window());
    std::optional<QString> failure;
    try {
        auto saving = label->save();
        co_await std::move(saving);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // The label enters the list only after it was stored, at position 0 to keep the newest first.
    // If the page has gone meanwhile, the stored label is simply not inserted.
    if (failure)
        shown.toastError(*failure);
    else if (self)
        modelsBloc().insert(*label, 0);
}

QCoro::Task<> EtichetteFragment::showOptions() {
    QPointer<EtichetteFragment> self(this);
    auto showing = EtichetteBottomSheet::show(this);
    const std::optional<EtichetteBottomSheet::Action> action = co_await std::move(showing);
    if (!self || !action)
        co_return;
    // Only the chosen branch is evaluated, so just one of the two tasks is created. For printing,
    // the comparison becomes the flag: StampaTutte gives true, Stampa false.
    auto acting = *action == EtichetteBottomSheet::Action::Azzera
                      ? clear()
                      : print(*action == EtichetteBottomSheet::Action::StampaTutte);
    co_await std::move(acting);
}

// Every label of the list takes part, not only the pages loaded so far; only those sent are marked.
QCoro::Task<> EtichetteFragment::print(bool all) {
    QPointer<EtichetteFragment> self(this);
    WidgetViewContext context(this);
    // The list may go while the labels print: a failure is shown on the window.
    WidgetViewContext shown(window());
    std::optional<QString> failure;
    try {
        auto reading = Etichette::findModels(QString(), -1, 0);
        QList<Etichette> labels = co_await std::move(reading);
        // With three labels of which one is printed, "Stampa" sends two and "Stampa tutte" three.
        if (!all)
            labels.removeIf([](const Etichette& label) { return label.printed; });
        // The context below stands on this page, so printing does not start once the page has
        // gone.
        if (!self)
            co_return;
        if (labels.isEmpty()) {
            context.toast(QStringLiteral("Nessuna etichetta da stampare"));
            co_return;
        }
        auto printing = Etichette::printLabels(context, labels);
        const ApiLabelsPrintResult result = co_await std::move(printing);
        // An unsuccessful print leaves the labels unmarked, so "Stampa" offers them again. An
        // exception skips the marking too.
        if (!result.result)
            co_return;
        // No check of the page is needed here: the labels are a local list, and those printed must
        // be marked even if the page was left meanwhile.
        auto marking = Etichette::markPrinted(labels);
        co_await std::move(marking);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure)
        shown.toastError(*failure);
}

QCoro::Task<> EtichetteFragment::clear() {
    QPointer<EtichetteFragment> self(this);
    std::optional<QString> failure;
    try {
        auto deleting = Etichette::deleteAll();
        co_await std::move(deleting);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (failure)
        WidgetViewContext(this).toastError(*failure);
    // Runs after a failure as well as after a success, so the list is brought up to date in both
    // cases.
    filtersChanged();
}

QCoro::Task<> EtichetteFragment::remove(qint64 id) {
    QPointer<EtichetteFragment> self(this);
    std::optional<Etichette> removed;
    // The label is copied before removeWhere() drops it from the list, because the copy is what
    // deletes the stored record afterwards.
    for (const auto& item : modelsBloc().items())
        if (item->id == id)
            removed = *item;
    // The row leaves the list before the deletion is awaited, so the swipe shows its effect
    // without waiting for the storage.
    modelsBloc().removeWhere([id](const Etichette& label) { return label.id == id; });
    modelsBloc().post(ListModelEvent::itemInserted());
    if (!removed)
        co_return;
    std::optional<QString> failure;
    try {
        auto deleting = removed->remove();
        co_await std::move(deleting);
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure && self)
        WidgetViewContext(this).toastError(*failure);
}
