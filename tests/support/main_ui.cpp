#include "support/TestEnvironment.h"
#include "widgets/GuardedApplication.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    GuardedApplication app(argc, argv);
    // The guard keeps the application alive; in a test an escaped exception is still a failure.
    GuardedApplication::setFailureNotice(
        [](const QString&) { ADD_FAILURE() << "An exception escaped an event handler"; });
    ::testing::InitGoogleMock(&argc, argv);
    installTestEnvironment();
    return runAllTests();
}
