#pragma once

#include <QString>
#include <chrono>
#include <functional>

// Gives every test a fresh temporary AppPaths root and the real clock, and removes both afterwards.
void installTestEnvironment();

// Runs every test, then lets the workers that tests left running finish and their ends be delivered
// while the application still stands: one finishing after it would find no thread pool to report to.
int runAllTests();

// The temporary folder of the running test.
QString testRoot();

// Runs the event loop until `done` holds or the time-out passes; returns whether it holds.
bool processEventsUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Runs the event loop until every event fired on the bus so far, and every event its listeners fire in
// turn, has reached its listeners. The bus delivers later, so a check on what a listener does may
// otherwise run before the listener did.
bool deliverFiredEvents(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// Runs the event loop for the given time.
void processEventsFor(std::chrono::milliseconds duration);
