// How long a person's key meant for a control waits while the scan watch tells it from a scanner's: from
// the moment the key is typed to the moment the button acts, with the application idle and with the
// application busy for 200 ms right after the key. Beside them, from the same run: a key typed into a text
// field, which reaches it at once, and the hold the watch is set for.
#include "widgets/GuardedApplication.h"
#include "widgets/WedgeScanWatch.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {
QElapsedTimer sinceStart;

qint64 now() {
    return sinceStart.elapsed();
}

// A person's key from the keyboard to whatever has the focus, stamped with its moments: pressed now, let go
// 90 ms later, as a person holds a key.
void typeKey(int key, const QString& text) {
    const qint64 pressedAt = now();
    const auto send = [key, text](QEvent::Type type, qint64 at) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        event.setTimestamp(static_cast<ulong>(1'000'000 + at));
        qApp->notify(QApplication::focusWidget(), &event);
    };
    send(QEvent::KeyPress, pressedAt);
    QTimer::singleShot(90, Qt::PreciseTimer, qApp,
                       [send, pressedAt] { send(QEvent::KeyRelease, pressedAt + 90); });
}

struct Counter {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("OK"), &window);
    qint64 actedAt = -1;

    Counter() {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(field);
        column->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { actedAt = now(); });
        QObject::connect(field, &QLineEdit::textChanged, [this] { actedAt = now(); });
        window.show();
        QApplication::setActiveWindow(&window);
    }

    // Types the key on the widget and waits until it acts; the milliseconds between.
    double hold(QWidget* on, int key, const QString& text, int busyFor) {
        on->setFocus();
        // Well apart from the key before, as a person's next key is.
        const qint64 settled = now() + 400;
        while (now() < settled)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        actedAt = -1;
        if (busyFor > 0)
            QTimer::singleShot(0, [busyFor] { QThread::msleep(static_cast<unsigned long>(busyFor)); });
        const qint64 typed = now();
        typeKey(key, text);
        while (actedAt < 0 && now() - typed < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        return double(actedAt - typed);
    }
};

void measure(benchmark::State& state, bool onTheButton, int busyFor) {
    Counter counter;
    QWidget* on = onTheButton ? static_cast<QWidget*>(counter.button) : counter.field;
    double longest = 0;
    for (auto _ : state) {
        const double held = counter.hold(on, onTheButton ? Qt::Key_Space : Qt::Key_5,
                                         onTheButton ? QStringLiteral(" ") : QStringLiteral("5"), busyFor);
        longest = std::max(longest, held);
        state.SetIterationTime(held / 1000.0);
    }
    state.counters["longest_ms"] = longest;
    state.counters["set_hold_ms"] = double(WedgeScanWatch::longestHold.count());
}

void BM_SpaceOnAButtonIdle(benchmark::State& state) {
    measure(state, true, 0);
}
void BM_SpaceOnAButtonBusy200ms(benchmark::State& state) {
    measure(state, true, 200);
}
// The baseline: a key into a text field is given at once.
void BM_DigitIntoAFieldIdle(benchmark::State& state) {
    measure(state, false, 0);
}
BENCHMARK(BM_SpaceOnAButtonIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_SpaceOnAButtonBusy200ms)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_DigitIntoAFieldIdle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    sinceStart.start();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
