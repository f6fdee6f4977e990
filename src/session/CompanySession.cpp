/*
 * Ties the life of a company's database to that of its parameters and services. install gives
 * Params and PrefManager the functions they call back, so it has to run before a company is
 * opened. openDatabase and handleOnQuit are then the way in and the way out.
 */
#include "session/CompanySession.h"

#include "api/CloudApi.h"
#include "api/OrvanePlusApi.h"
#include "core/AppEvents.h"
#include "core/Company.h"
#include "core/EventBus.h"
#include "core/PrefManager.h"
#include "core/ViewContext.h"
#include "data/OVMDatabase.h"
#include "data/Params.h"
#include "data/SqliteConnection.h"
#include "session/BackgroundSyncronizer.h"
#include "session/ImagesCacheManager.h"

namespace {
// Takes the first non-empty identifier by rowid, or none when no row has one.
std::optional<QString> firstParamsDeviceId() {
    const auto row = OVMDatabase::dbEx()->selectFirst(QStringLiteral(
        "SELECT uniqueId FROM Params WHERE uniqueId IS NOT NULL AND uniqueId <> '' ORDER BY rowid"));
    return row ? std::optional<QString>(row->value(QStringLiteral("uniqueId")).toString()) : std::nullopt;
}

QCoro::Task<std::optional<bool>> usesTunnel2(QString host) {
    auto asking = CloudApi::tunnelInfo(std::move(host));
    const CloudApiTunnelResult result = co_await std::move(asking);
    // An unsuccessful answer gives no value instead of false, so the caller can tell "unknown"
    // from "not tunnel 2".
    co_return result.success ? std::optional<bool>(result.useTunnel2()) : std::nullopt;
}

void startServices() {
    OrvanePlusApi::initialize();
    ImagesCacheManager::initialize();
}

void stopServices() {
    OrvanePlusApi::finalize();
    ImagesCacheManager::finalize();
}
} // namespace

void CompanySession::install() {
    Params::setServices(
        {startServices, BackgroundSyncronizer::start, BackgroundSyncronizer::stop, stopServices});
    PrefManager::setCompanyServices({firstParamsDeviceId, usesTunnel2, OVMDatabase::deleteDatabase});
}

QCoro::Task<bool> CompanySession::openDatabase(QString fileName, Company company) {
    // The parameters are read from the company database, so they are not opened when it fails to
    // open.
    if (!OVMDatabase::open(fileName))
        co_return false;
    co_await Params::open(std::move(company));
    co_return true;
}

void CompanySession::closeDatabase() {
    OVMDatabase::close();
}

QCoro::Task<> CompanySession::handleOnQuit(ViewContext& context) {
    Params::close();
    closeDatabase();
    // Fired after both are closed, so listeners find the company already left.
    eventbus().fire(OnLoggedOutEvent{});
    co_await context.replaceAllNamed(QStringLiteral("/company_select"));
}
