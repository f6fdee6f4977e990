/*
 * Collects digits from the keypad, shows them as dots and compares them with the expected PIN once
 * four are in. addValue() then starts check(), a coroutine nobody waits for, which plays the
 * lock's animation and either opens the home page or empties the input. Each change of m_typed is
 * passed on to the dots.
 */
#include "shell/PinPage.h"

#include "api/OrvanePlusApi.h"
#include "core/AppEvents.h"
#include "core/EventBus.h"
#include "data/Params.h"
#include "shell/Dots.h"
#include "shell/OVMApp.h"
#include "shell/SimpleAppBar.h"
#include "shell/WidgetViewContext.h"
#include "widgets/KeyPad.h"
#include "widgets/LockIcon.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Without current parameters this gives an empty string, which four typed digits do not equal.
QString currentPin() {
    const auto params = Params::current();
    return params ? params->pin : QString();
}

QScrollArea* scrolling(QWidget* keyPad) {
    auto* centred = new QWidget;
    auto* layout = new QHBoxLayout(centred);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(keyPad, 1, Qt::AlignTop);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(centred);
    // The page's colour shows through.
    centred->setAutoFillBackground(false);
    return scroll;
}
} // namespace

PinPage::PinPage(QWidget* parent) : PinPage(currentPin(), parent) {}

PinPage::PinPage(QString expectedPin, QWidget* parent)
    : PrimaryPage(parent), m_expectedPin(std::move(expectedPin)),
      m_appBar(new SimpleAppBar([this] { goBack(); })), m_lock(new LockIcon(lockSize)), m_dots(new Dots),
      m_keyPad(new KeyPad([this](const QString& digit) { addValue(digit); }, [this] { remove(); })) {
    QVBoxLayout* layout = column();
    layout->addWidget(m_appBar);
    layout->addWidget(m_lock);
    layout->addSpacing(10);
    layout->addWidget(m_dots);
    layout->addWidget(scrolling(m_keyPad), 1);
}

void PinPage::addValue(const QString& digit) {
    m_typed += digit;
    m_dots->setPin(m_typed);
    // The test is for exactly four: a fifth digit typed while the lock still shakes starts no
    // second check, and clear() wipes it with the rest.
    if (m_typed.size() == pinLength)
        static_cast<void>(check());
}

void PinPage::remove() {
    if (m_typed.isEmpty())
        return;
    m_typed.chop(1);
    m_dots->setPin(m_typed);
}

bool PinPage::validatePin() const {
    return m_typed == m_expectedPin;
}

void PinPage::clear() {
    m_typed.clear();
    m_dots->setPin(m_typed);
}

QCoro::Task<> PinPage::check() {
    // The page may be deleted during an animation, so this pointer is tested before its members
    // are used again.
    QPointer<PinPage> self(this);
    // Once the right PIN is in, later digits only show in the dots.
    if (m_unlocked)
        co_return;
    if (validatePin()) {
        m_unlocked = true;
        co_await m_lock->animateValid();
        if (self)
            co_await goToHome();
        co_return;
    }
    co_await m_lock->animateFail();
    if (self)
        clear();
}

QCoro::Task<> PinPage::goToHome() {
    // The ping decides the local or remote address on its own time; the home page opens at once.
    static_cast<void>(OrvanePlusApi::pingAndSwitch());
    eventbus().fire(OnLoggedInEvent{});
    co_await WidgetViewContext(this).replaceAllNamed(QStringLiteral("/home"));
}

// Pops only while this page is the current one, so that a late tap cannot close another page lying
// over it.
void PinPage::goBack() {
    OVMApp* app = OVMApp::instance();
    if (app && app->currentPage() == this)
        app->pop();
}
