#include "devices/WedgeScanMachine.h"

#include <algorithm>

using Rule = WedgeScanRule;
using Role = WedgeScanRule::Role;
using Kind = WedgeScanMachine::Action::Kind;

bool WedgeScanMachine::State::holdsKeys() const {
    return std::any_of(run.begin(), run.end(), [](const RunKey& key) { return key.held; });
}

// Builds one step's outcome from the state before it.
class WedgeScanMachine::Stepper {
public:
    explicit Stepper(State state) : m_out{std::move(state), {}} {}

    Outcome outcome() && { return std::move(m_out); }

    void press(const Press& input) {
        const Key& key = input.key;
        const Role role = Rule::roleOf(key.key, key.text, key.autoRepeat && !withinRun(key));
        if (role == Role::Silent) {
            act(Kind::Give, key);
            return;
        }
        if (key.at == 0) {
            if (isOpen())
                judge(finalAtSign());
            state().editKeyAt.reset();
            state().scanEndAt.reset();
            act(Kind::Give, key);
            return;
        }
        until(key.at);
        if (role == Role::Person) {
            // Even right after an "@": a scanner never corrects what it typed.
            if (isOpen())
                judge(std::nullopt);
            state().editKeyAt = Rule::isEditKey(key.key) ? std::optional(key.at) : std::nullopt;
            state().scanEndAt.reset();
            state().unfinishedCodeAt.reset();
            act(Kind::Give, key);
            return;
        }
        if (role == Role::Terminator) {
            terminator(key);
            return;
        }
        if (!isOpen())
            open(key.at);
        state().run.push_back({key, role, !input.toText});
        act(input.toText ? Kind::Give : Kind::Hold, key);
        state().phase = State::Phase::Open;
        wait(WedgeScanMachine::silence);
    }

    void release(const Release& input) {
        const Key& key = input.key;
        state().releasesReported = true;
        std::vector<int>& toDrop = state().releasesToDrop;
        if (const auto dropped = std::find(toDrop.begin(), toDrop.end(), key.key); dropped != toDrop.end()) {
            toDrop.erase(dropped);
            act(Kind::Drop, key);
            return;
        }
        if (const RunKey* pressed = unreleasedPress(key.key)) {
            const bool held = pressed->held;
            state().run.push_back({key, pressed->role, held});
            act(held ? Kind::Hold : Kind::Give, key);
            return;
        }
        act(Kind::Give, key);
    }

    // A key comes at that moment: a run it comes too late for is over.
    void until(qint64 at) {
        if (!isOpen() || at == 0)
            return;
        const qint64 last = lastPressAt();
        if (at < last || at - last > awaitedGap(at).count())
            judge(finalAtSign());
    }

    void silence() {
        switch (state().phase) {
        case State::Phase::Quiet:
            return;
        case State::Phase::Open:
            if (Rule::awaitsMore(marks(), context())) {
                state().phase = State::Phase::Paused;
                wait(pauseSilence - WedgeScanMachine::silence);
                return;
            }
            [[fallthrough]];
        case State::Phase::Paused:
            state().phase = State::Phase::Silent;
            wait(recheck);
            return;
        case State::Phase::Silent:
            judge(finalAtSign());
            return;
        }
    }

private:
    State& state() { return m_out.state; }
    bool isOpen() const { return m_out.state.phase != State::Phase::Quiet; }

    void act(Kind kind, const Key& key = {}) { m_out.actions.push_back({kind, key}); }
    void wait(std::chrono::milliseconds silence) { m_out.actions.push_back({Kind::Wait, {}, {}, silence}); }

    // What a scan or a doubt puts back is the field as it is now; but soon after an unfinished code, as it
    // was before that code, whose head a doubt of its rest takes back too.
    void open(qint64 at) {
        state().phase = State::Phase::Open;
        state().run.clear();
        state().scanEndAt.reset();
        if (!restOfCodeAt(at))
            act(Kind::Keep);
    }

    bool restOfCodeAt(qint64 at) const {
        const std::optional<qint64> unfinished = m_out.state.unfinishedCodeAt;
        return unfinished && at - *unfinished <= Rule::restOfCode.count();
    }

    void terminator(const Key& key) {
        State& s = state();
        // An "@" that waited in vain ended its code: a later end key is another key.
        if (isOpen() && finalAtSign() && key.at - lastPressAt() >= Rule::keyGap.count())
            judge(finalAtSign());
        const bool scansOwn =
            s.scanEndAt && key.at >= *s.scanEndAt && key.at - *s.scanEndAt <= Rule::keyGap.count();
        if (!isOpen() && scansOwn) {
            s.scanEndAt = key.at;
            drop(key);
            return;
        }
        // The end key of a code whose keys waited for it in vain: nothing of that code stays.
        if (!isOpen() && s.unfinishedPaced && restOfCodeAt(key.at)) {
            s.unfinishedCodeAt.reset();
            act(Kind::TakeBack);
            drop(key);
            if (!s.unfinishedTold)
                act(Kind::Refuse);
            return;
        }
        // After an "@" that ended the code, this is a further end key of the same run.
        const bool persons = !isOpen() || judge(finalAtSign().value_or(key.at));
        // After a Return or another end key the person starts a new entry.
        s.editKeyAt.reset();
        if (persons) {
            s.scanEndAt.reset();
            s.unfinishedCodeAt.reset();
            act(Kind::Give, key);
        } else {
            s.scanEndAt = key.at;
            s.scanEndKey = key.key;
            drop(key);
        }
    }

    void drop(const Key& key) {
        act(Kind::Drop, key);
        state().releasesToDrop.push_back(key.key);
    }

    // Judges the open run, ended by an end key at that moment or by none, and closes it; whether its end key
    // is a person's.
    bool judge(std::optional<qint64> endedAt) {
        const std::vector<Rule::Mark> keys = marks();
        const Rule::Judgement judgement = Rule::judge(keys, endedAt, context());
        const bool headTold = state().unfinishedTold && restOfCodeAt(keys.front().at);
        state().editKeyAt.reset();
        // A scanner's keys that waited in vain: what comes soon after is the rest of their code.
        state().unfinishedCodeAt = judgement.unfinished ? std::optional(lastPressAt()) : std::nullopt;
        state().unfinishedPaced = judgement.unfinishedPaced;
        const bool persons = judgement.persons();
        bool told = false;
        if (persons) {
            for (const RunKey& key : state().run)
                if (key.held)
                    act(Kind::Give, key.key);
        } else {
            act(Kind::TakeBack);
            told = carryOut(judgement.parts, headTold);
            state().scanEndAt = endedAt;
        }
        state().unfinishedTold = judgement.unfinished && told;
        m_out.actions.push_back({Kind::Judged, {}, {}, {}, persons});
        state().phase = State::Phase::Quiet;
        state().run.clear();
        return judgement.parts.empty() || judgement.parts.back().verdict == Rule::Verdict::Person;
    }

    // After a take-back, part by part: a person's presses are given again with their releases, a scan's
    // code announced, a doubt refused, once, unless the person was told already; the other keys go nowhere,
    // their releases to come included. Whether the person was told.
    bool carryOut(const std::vector<Rule::Part>& parts, bool told) {
        const std::vector<RunKey>& run = state().run;
        const std::vector<std::optional<std::size_t>> releases = releasesInRun();
        std::vector<std::size_t> presses;
        for (std::size_t key = 0; key < run.size(); ++key)
            if (run[key].key.press)
                presses.push_back(key);
        bool refused = told;
        for (const Rule::Part& part : parts) {
            for (std::size_t press = part.from; press < part.to; ++press) {
                const std::size_t key = presses[press];
                if (part.verdict == Rule::Verdict::Person) {
                    act(Kind::Give, run[key].key);
                    if (releases[key])
                        act(Kind::Give, run[*releases[key]].key);
                } else if (!releases[key]) {
                    state().releasesToDrop.push_back(run[key].key.key);
                }
            }
            if (part.verdict == Rule::Verdict::Scan) {
                m_out.actions.push_back({Kind::Announce, {}, part.code, {}, false, part.typable});
                if (part.teaches && !state().slowScannerKnown) {
                    state().slowScannerKnown = true;
                    act(Kind::LearnSlowScanner);
                }
            } else if (part.verdict == Rule::Verdict::Doubt && !std::exchange(refused, true)) {
                act(Kind::Refuse);
            }
        }
        return refused;
    }

    const RunKey* unreleasedPress(int key) const {
        int releases = 0;
        const auto& run = m_out.state.run;
        for (auto k = run.rbegin(); k != run.rend(); ++k) {
            if (k->key.key != key)
                continue;
            if (!k->key.press)
                ++releases;
            else if (releases-- == 0)
                return &*k;
        }
        return nullptr;
    }

    // For each press of the run, where in the run it was let go.
    std::vector<std::optional<std::size_t>> releasesInRun() const {
        const std::vector<RunKey>& run = m_out.state.run;
        std::vector<std::optional<std::size_t>> releases(run.size());
        std::vector<std::pair<int, std::size_t>> down;
        for (std::size_t key = 0; key < run.size(); ++key) {
            const auto pressed = std::find_if(down.begin(), down.end(),
                                              [&](const auto& d) { return d.first == run[key].key.key; });
            if (pressed != down.end()) {
                if (!run[key].key.press)
                    releases[pressed->second] = key;
                down.erase(pressed);
            }
            if (run[key].key.press)
                down.emplace_back(run[key].key.key, key);
        }
        return releases;
    }

    // The run's presses, with when they were let go.
    std::vector<Rule::Mark> marks() const {
        const std::vector<RunKey>& run = m_out.state.run;
        const std::vector<std::optional<std::size_t>> releases = releasesInRun();
        std::vector<Rule::Mark> marks;
        for (std::size_t key = 0; key < run.size(); ++key) {
            if (!run[key].key.press)
                continue;
            marks.push_back({run[key].key.at, run[key].key.text, run[key].role,
                             releases[key] ? std::optional(run[*releases[key]].key.at) : std::nullopt});
        }
        return marks;
    }

    Rule::Context context() const {
        const State& s = m_out.state;
        return {s.editKeyAt, s.slowScannerKnown, s.unfinishedCodeAt, s.unfinishedPaced, s.releasesReported};
    }

    const RunKey& lastPress() const {
        const auto& run = m_out.state.run;
        return *std::find_if(run.rbegin(), run.rend(), [](const RunKey& key) { return key.key.press; });
    }

    qint64 lastPressAt() const { return lastPress().key.at; }

    // A platform takes a key let go and pressed again in the same millisecond for a held key's repeat: a
    // scanner sending the same character twice may do so, or its end key as a person lets Return go, or its
    // second end key. A held key repeats only after the keyboard's repeat delay, far later than the same key
    // pressed in the run, even after a pause the run waits through, or as a scan's end key; a key held
    // through a scan is pressed in none of them.
    bool withinRun(const Key& key) const {
        const State& s = m_out.state;
        if (!isOpen())
            return s.scanEndAt && s.scanEndKey == key.key && key.at - *s.scanEndAt < Rule::keyGap.count();
        const qint64 awaited = awaitedGap(key.at).count();
        if (Rule::roleOf(key.key, key.text) == Role::Terminator)
            return key.at - lastPressAt() < awaited;
        const auto same = std::find_if(s.run.rbegin(), s.run.rend(), [&key](const RunKey& k) {
            return k.key.press && k.key.key == key.key;
        });
        return same != s.run.rend() && key.at - same->key.at < awaited;
    }

    // How long after its last key the open run waits for a key at that moment.
    std::chrono::milliseconds awaitedGap(qint64 at) const {
        return Rule::awaitsMore(marks(), context(), at) ? Rule::pauseGap : Rule::keyGap;
    }

    // The moment of the run's last key when it is an "@", which then ends the run; none otherwise.
    std::optional<qint64> finalAtSign() const {
        const RunKey& last = lastPress();
        return last.role == Role::At ? std::optional(last.key.at) : std::nullopt;
    }

    Outcome m_out;
};

WedgeScanMachine::Outcome WedgeScanMachine::step(State state, const Input& input) {
    Stepper stepper(std::move(state));
    std::visit(
        [&stepper](const auto& in) {
            using T = std::decay_t<decltype(in)>;
            if constexpr (std::is_same_v<T, Press>)
                stepper.press(in);
            else if constexpr (std::is_same_v<T, Release>)
                stepper.release(in);
            else if constexpr (std::is_same_v<T, Until>)
                stepper.until(in.at);
            else
                stepper.silence();
        },
        input);
    return std::move(stepper).outcome();
}
