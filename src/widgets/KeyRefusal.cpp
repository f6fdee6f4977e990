#include "widgets/KeyRefusal.h"

#include "core/AppEvents.h"
#include "core/Sounds.h"
#include "devices/WedgeScanBurst.h"
#include "widgets/WedgeScanWatch.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

using namespace std::chrono_literals;

std::chrono::milliseconds KeyRefusal::settleAfter() {
    // The watch judges a run at its silence; the scan it announces arrives a turn of the loop later.
    return WedgeScanWatch::silence + 50ms;
}

KeyRefusal::KeyRefusal() : QObject(QCoreApplication::instance()) {
    m_quiet.setSingleShot(true);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        const auto quiet = std::chrono::milliseconds(m_sinceKey.elapsed());
        if (quiet < settleAfter())
            m_quiet.start(settleAfter() - quiet);
        else
            settle();
    });
    m_scans = eventbus().listen<BarcodeScannedEvent>(this, [this](const BarcodeScannedEvent&) { drop(); });
}

KeyRefusal& KeyRefusal::instance() {
    static QPointer<KeyRefusal> refusal;
    if (!refusal)
        refusal = new KeyRefusal;
    return *refusal;
}

void KeyRefusal::refuse(QWidget* field, std::function<void()> tell) {
    KeyRefusal& refusal = instance();
    refusal.m_pending.push_back({field, std::move(tell)});
    refusal.m_sinceKey.start();
    refusal.m_quiet.start(settleAfter());
    refusal.watchKeys(true);
}

void KeyRefusal::heard(const QKeyEvent& key) {
    instance().hear(key);
}

void KeyRefusal::hear(const QKeyEvent& key) {
    if (m_pending.empty())
        return;
    switch (WedgeScanBurst::roleOf(key.key(), key.text(), key.isAutoRepeat())) {
    case WedgeScanBurst::Role::Silent:
        return;
    case WedgeScanBurst::Role::Person:
    case WedgeScanBurst::Role::Terminator:
        // It reached a widget: the run it ends, or follows, was a person's.
        settle();
        return;
    case WedgeScanBurst::Role::Text:
    case WedgeScanBurst::Role::Separator:
    case WedgeScanBurst::Role::At:
        m_sinceKey.start();
        return;
    }
}

bool KeyRefusal::eventFilter(QObject* watched, QEvent* event) {
    // A key passed on to a parent comes by again, which changes nothing here.
    if (event->type() == QEvent::KeyPress)
        hear(*static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}

void KeyRefusal::settle() {
    std::vector<Refused> refused = std::exchange(m_pending, {});
    m_quiet.stop();
    watchKeys(false);
    bool shown = false;
    for (const Refused& key : refused)
        shown = shown || key.field;
    if (!shown)
        return;
    Sounds::playError();
    for (const Refused& key : refused)
        if (key.field && key.tell)
            key.tell();
}

void KeyRefusal::drop() {
    m_pending.clear();
    m_quiet.stop();
    watchKeys(false);
}

void KeyRefusal::watchKeys(bool watch) {
    if (watch == m_watching)
        return;
    m_watching = watch;
    if (watch)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}
