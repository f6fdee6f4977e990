// Scrolling a list frame of 50 000 rows: the time of one page of scrolling, and the resident memory
// before and after the whole list has been scrolled through.
#include "PlainLabelList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {
void waitLoaded(PlainLabelList& list) {
    QElapsedTimer clock;
    clock.start();
    while (!list.modelsBloc().state().isLoaded() && clock.elapsed() < 10000)
        QApplication::processEvents();
    QApplication::processEvents();
}

// One page down per iteration, wrapping at the end; the frame is painted each time.
void BM_ScrollOnePage(benchmark::State& state) {
    QWidget window;
    auto* list = new PlainLabelList(BaseListFragment{}, 40);
    list->setParent(&window);
    list->resize(400, 720);
    window.resize(400, 720);
    window.show();
    waitLoaded(*list);
    LazyListView* view = list->layoutView();
    QScrollBar* bar = view->verticalScrollBar();
    // Settled on the first rows before measuring.
    for (int pass = 0; pass < 50; ++pass) {
        bar->setValue(pass * bar->pageStep());
        onePass();
    }
    bar->setValue(0);
    onePass();
    const double before = residentMiB();
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        view->viewport()->repaint();
        onePass();
    }
    // Through the whole list once, to see whether memory grows with the rows passed.
    for (int pixels = 0; pixels <= bar->maximum(); pixels += bar->pageStep()) {
        bar->setValue(pixels);
        onePass();
    }
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_after_full_scroll_MiB"] = residentMiB();
    state.counters["cells_built"] = static_cast<double>(view->builtCells().size());
    BaseState::tearDownTree(&window);
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMicrosecond)->Iterations(2000);
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
