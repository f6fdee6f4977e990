/*
 * Sets TZ if absent and has the C library load it.
 */
#include "core/SystemTimeZone.h"

#include <QtGlobal>
#include <ctime>

void SystemTimeZone::pin() {
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
}
