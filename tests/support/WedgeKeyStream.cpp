#include "support/WedgeKeyStream.h"

#include <QtGlobal>
#include <algorithm>

using Kind = WedgeScanMachine::Action::Kind;

void WedgeKeyStream::type(const QString& text, const std::vector<qint64>& gaps,
                          const std::vector<qint64>& holds) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        m_now += gaps.at(std::size_t(i));
        const QChar c = text.at(i);
        // Qt names a key of a printable character by its capital's code.
        key(c == u'\r' ? int(Qt::Key_Return) : int(c.toUpper().unicode()), QString(c),
            holds.empty() ? 0 : holds.at(std::size_t(i)));
    }
}

void WedgeKeyStream::type(const QString& text, qint64 perKey, std::optional<qint64> first) {
    std::vector<qint64> gaps(std::size_t(text.size()), perKey);
    if (first && !gaps.empty())
        gaps.front() = *first;
    type(text, gaps);
}

void WedgeKeyStream::press(int keyCode, const QString& text, qint64 after, qint64 hold) {
    m_now += after;
    key(keyCode, text, hold);
}

void WedgeKeyStream::pause(qint64 ms) {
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
            WedgeScanMachine::Key letGo = held->key;
            letGo.at = m_now;
            m_releases.erase(held);
            // Another keyboard's press: no repeat of this one.
            feed(WedgeScanMachine::Release{letGo});
            m_lastRelease.reset();
            break;
        }
    }
    const bool repeat = m_lastRelease == std::pair(keyCode, m_now);
    const WedgeScanMachine::Key press{++m_id, true, keyCode, Qt::NoModifier, text, m_now, repeat};
    feed(WedgeScanMachine::Until{m_now});
    feed(WedgeScanMachine::Press{press, m_toField});
    WedgeScanMachine::Key release = press;
    release.id = ++m_id;
    release.press = false;
    release.at = m_now + hold;
    if (!reportsReleases)
        return;
    if (hold <= 0)
        this->release(release);
    else
        m_releases.push_back({release.at, release});
}

void WedgeKeyStream::advanceTo(qint64 at) {
    for (;;) {
        const auto release = std::min_element(m_releases.begin(), m_releases.end(),
                                              [](const Release& a, const Release& b) { return a.at < b.at; });
        const bool releaseDue = release != m_releases.end() && release->at <= at;
        const bool silenceDue = m_silenceDue && *m_silenceDue <= at;
        if (silenceDue && (!releaseDue || *m_silenceDue < release->at)) {
            m_now = std::max(m_now, *m_silenceDue);
            m_silenceDue.reset();
            feed(WedgeScanMachine::Silence{});
        } else if (releaseDue) {
            m_now = std::max(m_now, release->at);
            const WedgeScanMachine::Key key = release->key;
            m_releases.erase(release);
            this->release(key);
        } else {
            return;
        }
    }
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
                const auto press = std::find(m_pressed.begin(), m_pressed.end(), key.key);
                if (press == m_pressed.end())
                    ++strayReleases;
                else
                    m_pressed.erase(press);
            } else {
                m_pressed.push_back(key.key);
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
