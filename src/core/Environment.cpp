/*
 * Holds one environment value for the whole process, PROD until setEnvironment() replaces it, with
 * no locking between threads.
 */
#include "core/Environment.h"

namespace {
Environment& current() {
    static Environment value = Environment::PROD;
    return value;
}
} // namespace

Environment environment() { return current(); }

void setEnvironment(Environment value) { current() = value; }

QString environmentText(Environment value) {
    return value == Environment::PROD ? QStringLiteral("Environment.PROD") : QStringLiteral("Environment.DEV");
}
