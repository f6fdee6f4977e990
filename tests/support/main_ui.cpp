#include "support/TestEnvironment.h"
#include "widgets/GuardedApplication.h"

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    GuardedApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    installTestEnvironment();
    return RUN_ALL_TESTS();
}
