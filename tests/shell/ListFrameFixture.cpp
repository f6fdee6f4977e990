/*
 * Provides an in-memory list screen inside a real window for the list tests. The constructor wires
 * the window, scaffold, app-bar channel and list state together, and the state's bloc reads its
 * pages from readNumbers, which notes each request in the shared log. Tests then call show, drive
 * the state or the event loop, and compare the log, the tapped rows and the published app bar with
 * what they expect.
 */
#include "ListFrameFixture.h"

#include "shell/AppBarProvider.h"
#include "support/TestEnvironment.h"
#include "widgets/InkWell.h"

#include <QScrollBar>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
// The parameters are taken by value so that the coroutine frame owns them, whatever happens to the
// caller's copies.
QCoro::Task<QList<NumberRow>> readNumbers(int total, std::shared_ptr<QueryLog> log, QString search,
                                          QVariantMap filters, int limit, int offset) {
    ++log->calls;
    log->searches << search;
    log->filters << filters;
    log->offsets << offset;
    QList<NumberRow> found;
    for (int n = 0; n < total; ++n)
        if (QString::number(n).contains(search))
            found.append(NumberRow{n});
    // The search is applied before paging. With 120 rows, no search, limit 50 and offset 100, from
    // is 100 and to is 120, giving 20 rows. An offset past the end gives an empty page, and a
    // negative limit gives all rows from the offset on.
    const int from = std::max(0, offset);
    const int to = limit < 0 ? int(found.size()) : std::min(int(found.size()), from + limit);
    co_return found.mid(from, std::max(0, to - from));
}

QLabel* textCell(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("row"));
    return label;
}
} // namespace

NumberListState::NumberListState(BaseListFragment view, int total, std::shared_ptr<QueryLog> log)
    : BaseFragmentStateList<NumberRow>(std::move(view)), m_total(total), m_log(std::move(log)) {}

std::unique_ptr<ListModelBloc<NumberRow>> NumberListState::createModelsBloc() {
    // The query captures copies instead of the state, so running it never reaches back into this
    // object.
    const int total = m_total;
    auto log = m_log;
    return std::make_unique<ListModelBloc<NumberRow>>(
        [total, log](QString search, QVariantMap filters, int limit, int offset) {
            return readNumbers(total, log, std::move(search), std::move(filters), limit, offset);
        },
        view().additiveFilters.value_or(QVariantMap()));
}

QWidget* NumberListState::buildItem(const NumberRow& item) {
    auto* row = new InkWell;
    // The key and page tests calculate with this height of 40, so changing it means changing them
    // too.
    row->setFixedHeight(40);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(textCell(QStringLiteral("Riga %1").arg(item.n)));
    // The number is copied into the handler because the item is only a reference passed to this
    // call.
    QObject::connect(row, &InkWell::tapped, this, [this, n = item.n] { tapped << n; });
    return row;
}

QWidget* NumberListState::buildCardItem(const NumberRow& item) {
    return textCell(QStringLiteral("Carta %1").arg(item.n));
}

ListFrameFixture::ListFrameFixture(int total, BaseListFragment view, int width, int height)
    : scaffold(new Scaffold(&window)), bloc(scaffold) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    QObject::connect(&bloc, &ScaffoldBloc::appBarPublished, scaffold,
                     [this](const AppBarProvider* provider) { scaffold->redraw(*provider); });
    // This must be set before the view is handed to the state, or the state would have no channel
    // to publish to.
    view.scaffoldBloc = &bloc;
    state = new NumberListState(view, total, log);
    state->setParent(scaffold);
    scaffold->setBody(state);
    window.resize(width, height);
}

ListFrameFixture::~ListFrameFixture() {
    // Runs while both the window and bloc still exist. Members are destroyed in reverse order, so
    // bloc goes before window, while the state under the window was given a pointer to bloc.
    BaseState::tearDownTree(&window);
}

void ListFrameFixture::show() {
    window.show();
    processEventsUntil([this] { return state->modelsBloc().state().isLoaded(); });
    processEventsFor(20ms);
}

bool ListFrameFixture::waitLoaded(int rows) {
    // The count must match exactly, so the same call serves for a list that grows and for one that
    // restarts at its first page.
    return processEventsUntil([this, rows] { return state->modelsBloc().itemsCount() == rows; });
}

void ListFrameFixture::scrollToEnd() {
    if (LazyListView* view = state->layoutView())
        view->scrollToPixels(view->verticalScrollBar()->maximum());
    processEventsFor(150ms);
}

QStringList ListFrameFixture::actionNames() const {
    QStringList names;
    for (const auto& action : bloc.provider().actions)
        if (action)
            names << action->objectName();
    return names;
}
