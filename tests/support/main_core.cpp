/*
 * Runs the tests under a QCoreApplication, without a GUI, after GoogleMock has taken its own
 * flags.
 */
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    installTestEnvironment();
    return runAllTests();
}
