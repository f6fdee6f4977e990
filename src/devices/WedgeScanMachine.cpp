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
            open();
        state().run.push_back({key, role, !input.toText});
        act(input.toText ? Kind::Give : Kind::Hold, key);
        state().phase = State::Phase::Open;
        wait(WedgeScanMachine::silence);
    }

    void release(const Release& input) {
        const Key& key = input.key;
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
        const auto gap = Rule::awaitsMore(marks()) ? Rule::pauseGap : Rule::keyGap;
        if (at < last || at - last > gap.count())
            judge(finalAtSign());
    }

    void silence() {
        switch (state().phase) {
        case State::Phase::Quiet:
            return;
        case State::Phase::Open:
            if (Rule::awaitsMore(marks())) {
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

    void open() {
        state().phase = State::Phase::Open;
        state().run.clear();
        state().scanEndAt.reset();
        act(Kind::Keep);
    }

    void terminator(const Key& key) {
        State& s = state();
        const bool scansOwn =
            s.scanEndAt && key.at >= *s.scanEndAt && key.at - *s.scanEndAt <= Rule::keyGap.count();
        if (!isOpen() && scansOwn) {
            s.scanEndAt = key.at;
            drop(key);
            return;
        }
        // The end key of a code whose keys waited for it in vain.
        if (!isOpen() && s.unfinishedCodeAt && key.at - *s.unfinishedCodeAt <= Rule::restOfCode.count()) {
            s.unfinishedCodeAt.reset();
            drop(key);
            act(Kind::Refuse);
            return;
        }
        // After an "@" that ended the code, this is a further end key of the same run.
        const Rule::Verdict verdict =
            isOpen() ? judge(finalAtSign().value_or(key.at)) : Rule::Verdict::Person;
        // After a Return or another end key the person starts a new entry.
        s.editKeyAt.reset();
        if (verdict == Rule::Verdict::Person) {
            s.scanEndAt.reset();
            s.unfinishedCodeAt.reset();
            act(Kind::Give, key);
        } else {
            s.scanEndAt = key.at;
            drop(key);
        }
    }

    void drop(const Key& key) {
        act(Kind::Drop, key);
        state().releasesToDrop.push_back(key.key);
    }

    // Judges the open run, ended by an end key at that moment or by none, and closes it.
    Rule::Verdict judge(std::optional<qint64> endedAt) {
        const std::vector<Rule::Mark> keys = marks();
        const Rule::Judgement judgement = Rule::judge(
            keys, endedAt, {state().editKeyAt, state().slowScannerKnown, state().unfinishedCodeAt});
        state().editKeyAt.reset();
        // A scanner's keys that waited in vain: what comes soon after is the rest of their code.
        const bool unfinished = !endedAt && Rule::awaitsMore(keys);
        state().unfinishedCodeAt = unfinished ? std::optional(lastPressAt()) : std::nullopt;
        switch (judgement.verdict) {
        case Rule::Verdict::Person:
            for (const RunKey& key : state().run)
                if (key.held)
                    act(Kind::Give, key.key);
            break;
        case Rule::Verdict::Scan:
            act(Kind::TakeBack);
            keepPersonsKeys(judgement.personsKeys);
            state().scanEndAt = endedAt;
            m_out.actions.push_back({Kind::Announce, {}, judgement.code, {}, false, judgement.typable});
            if (judgement.slowScanner && !state().slowScannerKnown) {
                state().slowScannerKnown = true;
                act(Kind::LearnSlowScanner);
            }
            break;
        case Rule::Verdict::Doubt:
            act(Kind::TakeBack);
            keepPersonsKeys(judgement.personsKeys);
            state().scanEndAt = endedAt;
            act(Kind::Refuse);
            break;
        }
        m_out.actions.push_back({Kind::Judged, {}, {}, {}, judgement.verdict == Rule::Verdict::Person});
        state().phase = State::Phase::Quiet;
        state().run.clear();
        return judgement.verdict;
    }

    // After a take-back: the run's first presses, typed by a person, are given again with their
    // releases; the others go nowhere, their releases to come included.
    void keepPersonsKeys(int presses) {
        std::vector<int> given;
        std::vector<int> dropped;
        int seen = 0;
        for (const RunKey& key : state().run) {
            if (!key.key.press) {
                if (takeOne(given, key.key.key))
                    act(Kind::Give, key.key);
                else
                    takeOne(dropped, key.key.key);
            } else if (seen++ < presses) {
                act(Kind::Give, key.key);
                given.push_back(key.key.key);
            } else {
                dropped.push_back(key.key.key);
            }
        }
        state().releasesToDrop.insert(state().releasesToDrop.end(), dropped.begin(), dropped.end());
    }

    static bool takeOne(std::vector<int>& keys, int key) {
        const auto found = std::find(keys.begin(), keys.end(), key);
        if (found == keys.end())
            return false;
        keys.erase(found);
        return true;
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

    // The run's presses, with how they were let go.
    std::vector<Rule::Mark> marks() const {
        std::vector<Rule::Mark> marks;
        const std::vector<RunKey>& run = m_out.state.run;
        for (std::size_t key = 0; key < run.size(); ++key) {
            if (!run[key].key.press)
                continue;
            const std::optional<std::size_t> release = releaseOf(key);
            const bool beforeNext = release && std::none_of(run.begin() + std::ptrdiff_t(key) + 1,
                                                            run.begin() + std::ptrdiff_t(*release),
                                                            [](const RunKey& k) { return k.key.press; });
            marks.push_back(
                {run[key].key.at, run[key].key.text, run[key].role,
                 beforeNext ? std::optional(run[*release].key.at - run[key].key.at) : std::nullopt,
                 release.has_value()});
        }
        return marks;
    }

    // Where in the run the press was let go.
    std::optional<std::size_t> releaseOf(std::size_t press) const {
        const std::vector<RunKey>& run = m_out.state.run;
        for (std::size_t later = press + 1; later < run.size(); ++later) {
            if (run[later].key.key != run[press].key.key)
                continue;
            if (run[later].key.press)
                return std::nullopt;
            return later;
        }
        return std::nullopt;
    }

    const RunKey& lastPress() const {
        const auto& run = m_out.state.run;
        return *std::find_if(run.rbegin(), run.rend(), [](const RunKey& key) { return key.key.press; });
    }

    qint64 lastPressAt() const { return lastPress().key.at; }

    // A platform takes a key let go and pressed again in the same millisecond for a held key's repeat: a
    // scanner sending the same character twice may do so, or pressing a key as a person lets the same key
    // go. A held key repeats only after the keyboard's repeat delay, far later than a run's next key or a
    // scan's second end key.
    bool withinRun(const Key& key) const {
        const std::optional<qint64> last = isOpen() ? std::optional(lastPressAt()) : m_out.state.scanEndAt;
        return last && key.at - *last < Rule::keyGap.count();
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
