#include "core/Globals.h"

#include "core/AppEvents.h"
#include "core/Company.h"
#include "core/EventBus.h"
#include "core/Params.h"
#include "core/ViewContext.h"
#include "data/OVMDatabase.h"

Globals& Globals::instance() {
    static Globals* value = new Globals(); // lives for the whole process
    return *value;
}

void Globals::setBackgroundSyncRunning(bool running) {
    if (m_backgroundSyncRunning == running)
        return;
    m_backgroundSyncRunning = running;
    Q_EMIT backgroundSyncRunningChanged(running);
}

void Globals::switchShowExtra() {
    showExtra = !showExtra;
    eventbus().fire(ShowExtraChanged{});
}

QCoro::Task<bool> Globals::openDatabase(QString fileName, Company company) {
    if (!OVMDatabase::open(fileName))
        co_return false;
    co_await Params::open(std::move(company));
    co_return true;
}

void Globals::closeDatabase() {
    OVMDatabase::close();
}

QCoro::Task<> Globals::handleOnQuit(ViewContext& context) {
    Params::close();
    closeDatabase();
    eventbus().fire(OnLoggedOutEvent{});
    co_await context.replaceAllNamed(QStringLiteral("/company_select"));
}

void Globals::resetForTests() {
    deviceId.clear();
    computerName.clear();
    buildNumber.clear();
    version.clear();
    devicePixelRatio = 1.0;
    showExtra = false;
    setBackgroundSyncRunning(false);
}
