/*
 * Prepares the preferences and the API client that tests talk to the fake server with. The order
 * matters: preferences first, then the device id, the company selection and last the client; the
 * destructor goes the other way.
 */
#include "support/ErpTestCompany.h"

#include "api/OrvanePlusApi.h"
#include "core/PrefManager.h"

#include <QCoroTask>

ErpTestCompany::ErpTestCompany(const FakeErpServer& server, std::optional<QString> localHost)
    : m_company(QStringLiteral("Fake ERP"), server.remoteHost(), std::move(localHost), true) {
    PrefManager::resetForTests();
    PrefManager::initialize();
    // A stored device id spares the company selection the database.
    PrefManager::_changeDeviceId(QStringLiteral("DEVICE-TEST"));
    select();
    OrvanePlusApi::initialize();
}

ErpTestCompany::~ErpTestCompany() {
    OrvanePlusApi::finalize();
    PrefManager::resetForTests();
}

void ErpTestCompany::switchAddress() {
    PrefManager::switchLocalRemoteUrl();
    // The current company is dropped after the flip, so that select() chooses it afresh under the
    // new address.
    PrefManager::clearCurrentCompany();
    select();
}

void ErpTestCompany::reopen() {
    select();
    OrvanePlusApi::initialize();
}

void ErpTestCompany::select() {
    // The selection is a coroutine; waiting here lets callers rely on its being finished.
    QCoro::waitFor(PrefManager::selectCompany(m_company));
}
