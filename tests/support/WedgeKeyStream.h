#pragma once

#include "devices/WedgeScanMachine.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Feeds a stream of keys, each stamped with its moment, to the scan machine as the watch does (the
// moment first, then the key; the silences it asks for when no key comes in time), and carries its actions
// out on a small world: the focus is on a text field or on a button; the field shows the characters
// given to it and goes back when taken back; a blank given to the button presses it; a Return given
// confirms. A key is released at once, or held down for a while as a person's is, its release then
// coming among the next keys. As the platform does, a key let go and pressed again in the same millisecond
// comes as a held key's repeat, and a key held past the keyboard's repeat delay repeats as such pairs
// until it is let go or another key is pressed.
class WedgeKeyStream {
public:
    // The keyboard repeats a key held down this long, then one every interval.
    static constexpr qint64 repeatDelay = 500;
    static constexpr qint64 repeatInterval = 33;

    explicit WedgeKeyStream(bool toField, QString field = {}) : field(std::move(field)), m_toField(toField) {}

    // Time passes with no key: the releases and silences due meanwhile come.
    void pause(qint64 ms);
    // Each character a key `gaps[i]` after the one before (the first after the stream's last key), held
    // down `holds[i]` (none: released at once).
    void type(const QString& text, const std::vector<qint64>& gaps, const std::vector<qint64>& holds = {});
    void type(const QString& text, qint64 perKey, std::optional<qint64> first = std::nullopt);
    // A key of a person's with no text of a code (Backspace, Tab, Down) or a lone Return, `after` the last,
    // held down `hold`.
    void press(int key, const QString& text, qint64 after, qint64 hold = 0);
    // Releases and silences until no run is open.
    void settle();

    // What the world saw.
    QString field;
    QStringList codes;
    int refusals = 0;
    int takeBacks = 0;
    int buttonPresses = 0;
    int confirms = 0;
    // Releases given whose press was not.
    int strayReleases = 0;
    WedgeScanMachine::State state;
    // The platform tells when a key is let go; some report no release at all.
    bool reportsReleases = true;

private:
    struct Release {
        qint64 at;
        WedgeScanMachine::Key key;
    };
    // A held key's repeat: its release and press again, both reported as a repeat.
    struct Repeat {
        qint64 at;
        int key;
        QString text;
    };

    void key(int key, const QString& text, qint64 hold);
    void release(const WedgeScanMachine::Key& key);
    void repeat(const Repeat& repeat);
    void feed(const WedgeScanMachine::Input& input);
    // Gives the silences and releases due by then, in their order.
    void advanceTo(qint64 at);

    bool m_toField;
    qint64 m_now = 1'000'000;
    quint64 m_id = 0;
    std::optional<qint64> m_silenceDue;
    std::vector<Release> m_releases;
    std::vector<Repeat> m_repeats;
    QString m_kept;
    std::vector<int> m_pressed;
    // The last key let go, and when: pressed again in the same millisecond, the platform calls both a
    // held key's repeat.
    std::optional<std::pair<int, qint64>> m_lastRelease;
};
