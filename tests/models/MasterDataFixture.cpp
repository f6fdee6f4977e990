/*
 * Stores the parameters row that a test asks for and loads it as the current one.
 */
#include "MasterDataFixture.h"

#include "data/Params.h"
#include "support/WaitForTask.h"

MasterDataFixture::~MasterDataFixture() = default;

void MasterDataFixture::loadParams(const QVariantMap& columns) {
    params = std::make_unique<ParamsFixture>(company);
    params->insertRow(QString(), columns);
    // A failed assertion leaves only this function, so the calling test would carry on.
    ASSERT_TRUE(waitForTask(Params::openParams()));
}
