/*
 * Plays keys to the scan machine on a simulated clock, m_now, so no real time passes. Typing moves
 * the clock and goes through key(), which first lets everything already due happen in advanceTo(),
 * then presses the key and plans its release and repeats. Every input ends in feed(), which steps
 * the machine and applies its actions to the field and the counters. A Wait action closes the
 * loop: it sets m_silenceDue, which a later advanceTo() turns into a Silence input.
 */
#include "support/WedgeKeyStream.h"

#include <QtGlobal>
#include <algorithm>
#include <limits>

using Kind = WedgeScanMachine::Action::Kind;

void WedgeKeyStream::type(const QString& text, const std::vector<qint64>& gaps,
                          const std::vector<qint64>& holds) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // at() throws when gaps, or a holds that is not empty, has fewer entries than the text has
        // characters.
        m_now += gaps.at(std::size_t(i));
        const QChar c = text.at(i);
        // Qt names a key of a printable character by its capital's code.
        key(c == u'\r' ? int(Qt::Key_Return) : int(c.toUpper().unicode()), QString(c),
            holds.empty() ? 0 : holds.at(std::size_t(i)));
    }
}

void WedgeKeyStream::type(const QString& text, qint64 perKey, std::optional<qint64> first) {
    std::vector<qint64> gaps(std::size_t(text.size()), perKey);
    // With perKey 5 and first 200, three keys come 200, 205 and 210 ms after the last one.
    if (first && !gaps.empty())
        gaps.front() = *first;
    type(text, gaps);
}

void WedgeKeyStream::press(int keyCode, const QString& text, qint64 after, qint64 hold) {
    m_now += after;
    key(keyCode, text, hold);
}

void WedgeKeyStream::pause(qint64 ms) {
    // Worked out beforehand, because advanceTo() moves m_now to each event it delivers.
    const qint64 until = m_now + ms;
    advanceTo(until);
    m_now = until;
}

void WedgeKeyStream::settle() {
    pause(10'000);
}

void WedgeKeyStream::key(int keyCode, const QString& text, qint64 hold) {
    advanceTo(m_now);
    // A key still held down is let go before it is pressed again.
    for (auto held = m_releases.begin(); held != m_releases.end(); ++held) {
        if (held->key.key == keyCode) {
            // This release was planned for later: it is stamped with the present moment and its
            // entry removed, or the key would be let go twice.
            WedgeScanMachine::Key letGo = held->key;
            letGo.at = m_now;
            m_releases.erase(held);
            // Another keyboard's press: no repeat of this one.
            feed(WedgeScanMachine::Release{letGo});
            m_lastRelease.reset();
            break;
        }
    }
    // A keyboard repeats only the last key pressed.
    m_repeats.clear();
    // A key let go at 1000030 and pressed again at 1000030 is flagged as a repeat; at 1000031 it
    // is not.
    const bool repeat = m_lastRelease == std::pair(keyCode, m_now);
    const WedgeScanMachine::Key press{++m_id, true, keyCode, Qt::NoModifier, text, m_now, repeat};
    feed(WedgeScanMachine::Until{m_now});
    feed(WedgeScanMachine::Press{press, m_toField});
    WedgeScanMachine::Key release = press;
    // The id is taken now even if the release is fed later, after keys with higher ids.
    release.id = ++m_id;
    release.press = false;
    release.at = m_now + hold;
    // Without reported releases nothing is planned, so a held key does not repeat either.
    if (!reportsReleases)
        return;
    if (hold <= 0)
        this->release(release);
    else
        m_releases.push_back({release.at, release});
    // A hold of 600 repeats at 500, 533, 566 and 599 ms, then the release comes at 600; a hold of
    // 500 gives no repeat.
    for (qint64 at = m_now + repeatDelay; at < m_now + hold; at += repeatInterval)
        m_repeats.push_back({at, keyCode, text});
}

void WedgeKeyStream::advanceTo(qint64 at) {
    const auto earliest = [](const auto& items) {
        return std::min_element(items.begin(), items.end(),
                                [](const auto& a, const auto& b) { return a.at < b.at; });
    };
    for (;;) {
        // Looked up again on each turn, since delivering an event alters the lists and may set a
        // new silence.
        const auto release = earliest(m_releases);
        const auto repeat = earliest(m_repeats);
        const qint64 never = std::numeric_limits<qint64>::max();
        const qint64 releaseAt = release != m_releases.end() ? release->at : never;
        const qint64 repeatAt = repeat != m_repeats.end() ? repeat->at : never;
        const qint64 silenceAt = m_silenceDue.value_or(never);
        const qint64 next = std::min({releaseAt, repeatAt, silenceAt});
        if (next > at)
            return;
        // When key() calls, m_now is already at the new key's moment and must not go back; when
        // pause() calls, it steps from event to event.
        m_now = std::max(m_now, next);
        // On a tie a release goes before a repeat, and both go before the silence, which stays due
        // for a later turn.
        if (silenceAt == next && silenceAt < releaseAt && silenceAt < repeatAt) {
            m_silenceDue.reset();
            feed(WedgeScanMachine::Silence{});
        } else if (releaseAt == next) {
            const WedgeScanMachine::Key key = release->key;
            m_releases.erase(release);
            this->release(key);
        } else {
            const Repeat due = *repeat;
            m_repeats.erase(repeat);
            this->repeat(due);
        }
    }
}

void WedgeKeyStream::repeat(const Repeat& due) {
    // Fed directly and not through release(), so m_lastRelease keeps naming the last real release.
    WedgeScanMachine::Key letGo{++m_id, false, due.key, Qt::NoModifier, due.text, due.at, true};
    feed(WedgeScanMachine::Release{letGo});
    WedgeScanMachine::Key again = letGo;
    again.id = ++m_id;
    again.press = true;
    feed(WedgeScanMachine::Until{due.at});
    feed(WedgeScanMachine::Press{again, m_toField});
}

void WedgeKeyStream::release(const WedgeScanMachine::Key& key) {
    m_lastRelease = std::pair(key.key, key.at);
    feed(WedgeScanMachine::Release{key});
}

void WedgeKeyStream::feed(const WedgeScanMachine::Input& input) {
    WedgeScanMachine::Outcome outcome = WedgeScanMachine::step(std::move(state), input);
    state = std::move(outcome.state);
    for (const WedgeScanMachine::Action& action : outcome.actions) {
        const WedgeScanMachine::Key& key = action.key;
        switch (action.kind) {
        case Kind::Give:
            if (!key.press) {
                // A given release cancels one given press of the same key, whatever was pressed in
                // between.
                const auto press = std::find(m_pressed.begin(), m_pressed.end(), key.key);
                if (press == m_pressed.end())
                    ++strayReleases;
                else
                    m_pressed.erase(press);
            } else {
                m_pressed.push_back(key.key);
                // Tested before the focus matters, so a Return confirms from the field and from
                // the button alike.
                if (key.text == QLatin1String("\r"))
                    ++confirms;
                else if (key.key == Qt::Key_Backspace && m_toField)
                    field.chop(1);
                else if (m_toField && key.text.size() == 1 && key.text.front().isPrint())
                    field += key.text;
                else if (!m_toField && key.text == QLatin1String(" "))
                    ++buttonPresses;
            }
            break;
        case Kind::Keep:
            // A later TakeBack drops whatever the field gained since: kept at "AB", grown to
            // "AB12", it returns to "AB".
            m_kept = field;
            break;
        case Kind::TakeBack:
            field = m_kept;
            ++takeBacks;
            break;
        case Kind::Announce:
            codes << action.code;
            break;
        case Kind::Refuse:
            ++refusals;
            break;
        case Kind::Wait:
            // Only one silence is pending at a time; a new Wait replaces the moment set before.
            m_silenceDue = m_now + action.wait.count();
            break;
        case Kind::Hold:
        case Kind::Drop:
        case Kind::Judged:
        case Kind::LearnSlowScanner:
            break;
        }
    }
}
