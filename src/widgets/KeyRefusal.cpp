/*
 * Collects refused keys in one process-wide list until the scan watch gives its verdict, or judges
 * them at once when there is no watch. The verdict empties the list and, for keys typed by a
 * person, plays one sound and runs the messages.
 */
#include "widgets/KeyRefusal.h"

#include "core/Sounds.h"
#include "widgets/WedgeScanWatch.h"

#include <algorithm>
#include <utility>

std::vector<KeyRefusal::Refused>& KeyRefusal::pending() {
    static std::vector<Refused> refused;
    return refused;
}

void KeyRefusal::refuse(QWidget* field, std::function<void()> tell) {
    // Only the first refusal of a run asks for a verdict; the later ones just join the list.
    const bool first = pending().empty();
    pending().push_back({field, std::move(tell)});
    if (!first)
        return;
    if (WedgeScanWatch* watch = WedgeScanWatch::current())
        watch->whenJudged(&KeyRefusal::judged);
    else
        judged(true);
}

void KeyRefusal::judged(bool persons) {
    // The list is emptied before anything runs, so a `tell` that refuses another key starts a new
    // run and does not disturb this loop.
    const std::vector<Refused> refused = std::exchange(pending(), {});
    // Fields destroyed in the meantime count for nothing; if none is left, there is no sound
    // either.
    if (!persons || std::none_of(refused.begin(), refused.end(), [](const Refused& r) { return r.field; }))
        return;
    Sounds::playError();
    for (const Refused& key : refused)
        if (key.field && key.tell)
            key.tell();
}
