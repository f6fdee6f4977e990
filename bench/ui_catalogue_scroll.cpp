// Scrolling the real catalogue screen over a generated company of 50 000 articles, at 400 and at
// 1200 px wide: the CPU time of each screenful scrolled (the rows' own cells built and painted, the next
// pages fetched as the list asks for them), beside the same scroll of the list frame over plain labels
// (bench/ui_list_scroll's rows) in the same run; and the resident memory after the first screen and
// after the whole catalogue has been scrolled through. Usage: ui_catalogue_scroll [work folder].

#include "CatalogueCompany.h"
#include "PlainLabelList.h"
#include "WorkFolder.h"
#include "data/Params.h"
#include "screens/articoli/ArticoliFragment.h"
#include "screens/articoli/ArticoliListItem.h"
#include "shell/AppBarProvider.h"
#include "shell/Scaffold.h"
#include "shell/ScaffoldBloc.h"
#include "support/CompanyDbFixture.h"
#include "support/ParamsFixture.h"
#include "support/WaitForTask.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QVBoxLayout>
#include <ctime>
#include <malloc.h>

namespace {
constexpr int articles = PlainLabelList::rowCount;
constexpr double cpuTarget = 10;
constexpr double memoryTarget = 30;

double cpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The frame a screen sits in, its app bar drawn from the screen's bloc.
class Window : public QWidget {
public:
    Window() : scaffold(new Scaffold(this)), bloc(std::make_unique<ScaffoldBloc>(scaffold)) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scaffold);
        connect(bloc.get(), &ScaffoldBloc::appBarPublished, scaffold,
                [this](const AppBarProvider* provider) { scaffold->redraw(*provider); });
    }

    BaseListFragment view() const {
        BaseListFragment view;
        view.scaffoldBloc = bloc.get();
        return view;
    }

    Scaffold* const scaffold;
    const std::unique_ptr<ScaffoldBloc> bloc;
};

struct Scroll {
    double cpuPerScreenMs = 0;
    double slowestScreenMs = 0;
    int screens = 0;
    int rows = 0;
    double firstScreenMiB = 0;
    double afterMiB = 0;
};

// Scrolls the list a screenful at a time until every row is loaded and shown, each screen painted; waits
// for a page only when the list asked for one and it has not come yet (the list throttles its requests).
template <typename List> Scroll scroll(Window& window, QWidget* body, List& list, int width) {
    window.scaffold->setBody(body);
    window.resize(width, 800);
    window.show();
    QElapsedTimer clock;
    clock.start();
    const auto& bloc = list.modelsBloc();
    while (!bloc.state().isLoaded() && clock.elapsed() < 20000)
        onePass();
    for (int pass = 0; pass < 20; ++pass)
        onePass();
    LazyListView* view = list.layoutView();
    QScrollBar* bar = view->verticalScrollBar();
    Scroll result;
    // The heap freed by an earlier scroll goes back first: otherwise its pages, still counted as
    // resident, would hide this scroll's growth.
    malloc_trim(0);
    result.firstScreenMiB = residentMiB();
    double cpu = 0;
    for (;;) {
        if (bar->value() >= bar->maximum()) {
            if (bloc.state().hasReachedMax())
                break;
            // The next page is on its way or about to be asked for: the wait is idle, not counted.
            const int before = bloc.itemsCount();
            clock.restart();
            while (bloc.itemsCount() == before && clock.elapsed() < 5000) {
                bar->setValue(bar->maximum() - 1);
                bar->setValue(bar->maximum());
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            }
            if (bloc.itemsCount() == before)
                break;
        }
        const double started = cpuMs();
        bar->setValue(bar->value() + bar->pageStep());
        view->viewport()->repaint();
        onePass();
        const double spent = cpuMs() - started;
        cpu += spent;
        result.slowestScreenMs = std::max(result.slowestScreenMs, spent);
        ++result.screens;
    }
    result.rows = bloc.itemsCount();
    result.cpuPerScreenMs = cpu / std::max(1, result.screens);
    result.afterMiB = residentMiB();
    window.scaffold->setBody(nullptr);
    BaseState::tearDownTree(body);
    delete body;
    onePass();
    return result;
}

QString describe(const Scroll& s) {
    return QStringLiteral("%1 ms CPU per screenful (slowest %2 ms, %3 screens, %4 rows)")
        .arg(s.cpuPerScreenMs, 0, 'f', 2)
        .arg(s.slowestScreenMs, 0, 'f', 1)
        .arg(s.screens)
        .arg(s.rows);
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const WorkFolder folder(argc, argv);
    CompanyDbFixture company(QStringLiteral("catalogue scroll"));
    ParamsFixture params(company);
    params.insertRow(QString(), {{"magazzinoDef", "M1"}, {"listinoDef", "L1"}});
    if (!waitForTask(Params::openParams()))
        return 1;
    fillCatalogue(company.db(), articles);
    bool met = true;
    for (const int width : {400, 1200}) {
        Window window;
        // The baseline first, then the catalogue, in the same run.
        auto* labelList = new PlainLabelList(window.view(), ArticoliListItem::minHeight);
        const Scroll baseline = scroll(window, labelList, *labelList, width);
        auto* catalogue = new ArticoliFragment(window.view());
        const Scroll ours = scroll(window, catalogue, *catalogue->activePage(), width);
        const double grown = ours.afterMiB - ours.firstScreenMiB;
        const bool cpuMet = ours.cpuPerScreenMs <= cpuTarget;
        const bool memoryMet = grown <= memoryTarget;
        met = met && cpuMet && memoryMet;
        say(QStringLiteral("%1 px: catalogue %2; plain labels %3; target <= %4 ms%5")
                .arg(width)
                .arg(describe(ours), describe(baseline))
                .arg(cpuTarget, 0, 'f', 0)
                .arg(cpuMet ? QStringLiteral(": met") : QString()));
        say(QStringLiteral("%1 px: memory after the first screen %2 MiB, after %3 rows %4 MiB: %5 MiB more "
                           "(plain labels %6 MiB more); target <= %7 MiB%8")
                .arg(width)
                .arg(ours.firstScreenMiB, 0, 'f', 1)
                .arg(ours.rows)
                .arg(ours.afterMiB, 0, 'f', 1)
                .arg(grown, 0, 'f', 1)
                .arg(baseline.afterMiB - baseline.firstScreenMiB, 0, 'f', 1)
                .arg(memoryTarget, 0, 'f', 0)
                .arg(memoryMet ? QStringLiteral(": met") : QString()));
    }
    return met ? 0 : 1;
}
