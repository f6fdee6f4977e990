#pragma once

#include "devices/CodeLine.h"

#include <QString>
#include <QtGlobal>
#include <chrono>
#include <optional>
#include <vector>

// The rule that tells a keyboard-wedge scanner's code from a person's keys, judging a run of keys as a
// whole. Neither verdict is a default, as either costs as much when it is wrong (a typed code's end key
// confirms a quantity): keys are typing only where they carry a person's sign and a code only where they
// carry a scanner's; a run with neither is a doubt, which acts on nothing.
//
//   a person's signs   a key still down when the next is pressed (no scanner rolls over); a key held as a
//                      person holds it, let go before the next press and not at its moment; keys further
//                      apart than any scanner sends them; where the releases tell nothing, a rhythm that
//                      drifts off any steady line; an edit key just before.
//   a scanner's signs  keys let go at once; keys held alike, key after key (a link that hands each release
//                      over late, or a hold the scanner was set to); each key let go at the very moment the
//                      next is pressed (a scanner that sends no empty report between characters); key
//                      moments on one steady line, as the scanner's clock sends them and its link hands
//                      them over, an event or two late now and then, never early.
//
// How the keys were let go tells first; where it does not (a person who taps, a link whose releases spread,
// a platform that reports none), the timing alone: keys quicker than any person, or a steady line kept
// longer than a person keeps one, are a scanner's.
class WedgeScanRule {
public:
    // No key of a run comes later than this after the one before,
    static constexpr std::chrono::milliseconds keyGap{100};
    // but once: keys that stop without an end key while they may be a scanner's wait this long for the
    // rest of the code, as a Bluetooth link may hold them up that long.
    static constexpr std::chrono::milliseconds pauseGap{250};
    // A link that held a code up longer still hands its rest over within this after the keys before: a
    // scanner's keys that come so soon after such an unfinished code are no code of their own.
    static constexpr std::chrono::milliseconds restOfCode{1000};
    // Quicker than this a key, on average, no person types: USB scanners, and Bluetooth ones in bursts.
    static constexpr std::chrono::milliseconds machinePace{40};
    // The slowest steady pace of a scanner's,
    static constexpr std::chrono::milliseconds scanPace{70};
    // and how much slower its link may hand the keys over: keys further apart are a person's.
    static constexpr std::chrono::milliseconds paceShake{7};
    // A scanner's code at a pace slower than this tells that a slow scanner is in use.
    static constexpr std::chrono::milliseconds slowScannerPace{47};
    // Fewer characters are no code: a quick "12" and Return is far likelier than a two-character code.
    static constexpr int minLength = 3;
    // By timing alone, a steady line this long at a scanner's pace is a scanner's: no person keeps one so
    // long;
    static constexpr int slowScanLength = 8;
    // once a slow scanner is known, this long.
    static constexpr int knownSlowScanLength = 6;
    // By timing alone, a key less than this before the next is never a person's alone: a scanner's first
    // key, sent ahead of a burst, comes that close.
    static constexpr std::chrono::milliseconds personsLead{50};
    // A key let go sooner than this after its press is let go as a scanner lets its keys go, the link
    // handing the release over an event after the press at most;
    static constexpr std::chrono::milliseconds scannersHold{30};
    // one held this long or longer, and let go before the next press, is held as a person holds it;
    static constexpr std::chrono::milliseconds personsHold{60};
    // and one held this long, longer than any link holds a scanner's release back, unless held alike the
    // keys around it.
    static constexpr std::chrono::milliseconds personsTap{50};
    // A release this close to the next press came with it: one report of the scanner's, stamped alike.
    static constexpr std::chrono::milliseconds atNextPress{1};
    // So many keys in a row let go at the next press are a scanner's.
    static constexpr std::size_t atNextKeys = 4;
    // Holds this close to one another are alike: the window system's stamps of a press and its release.
    static constexpr std::chrono::milliseconds alikeHolds{6};
    // So many keys held alike in a row no person holds, though a few may be by chance.
    static constexpr int alikeKeys = knownSlowScanLength;
    // By timing alone, how far a key lies above a scanner's steady line: the window system and a link's
    // event of up to 20 ms; a key or two an event later still.
    static constexpr CodeLine::Link timingLine{24, 20, 1, 1};
    // Keys let go as a scanner's follow its link: events of up to 30 ms, the window system's stamps, up
    // to three keys an event late or one two events late.
    static constexpr std::chrono::milliseconds widestEvent{30};
    static constexpr std::chrono::milliseconds stampShake{4};
    // A scanner's own clock may wander: its keys keep a line over so many at a time.
    static constexpr std::size_t lineKeys = 8;
    static constexpr CodeLine::Link scannersLine{double((widestEvent + stampShake).count()),
                                                 double(widestEvent.count()), 2, 3};

    // What a key is to a code.
    enum class Role {
        // No text and no meaning to a code (Shift, which scanners press too, and the other modifiers).
        Silent,
        // A character of the code's text: every printable one, blanks included.
        Text,
        // A separator of data fields (ASCII FS, GS, RS, US), which scanners send inside GS1 and ISO codes:
        // a key of the code, though no field can show it.
        Separator,
        // "@": it ends a code when it is the run's last key, and is a character of it otherwise.
        At,
        // Carriage return and line feed.
        Terminator,
        // Any other key (Backspace, Delete, Tab, Escape, the arrows, a repeated key): only a person
        // presses it.
        Person,
    };
    static Role roleOf(int key, const QString& text, bool autoRepeat = false);
    // A key that corrects what was just typed (Backspace, Delete, an arrow): the keys right after it are
    // the same person typing on.
    static bool isEditKey(int key);

    // A key of a run that may belong to a code (Text, Separator, At), at its moment.
    struct Mark {
        qint64 at;
        QString text;
        Role role;
        // When it was let go; none while it is down.
        std::optional<qint64> releasedAt = std::nullopt;
    };

    struct Context {
        // The moment of the person's last edit key, when no other key came since.
        std::optional<qint64> editKeyAt;
        // The device has read a slow scanner's code.
        bool slowScannerKnown = false;
        // The moment of the last key of a scanner's code that waited for its rest in vain,
        std::optional<qint64> unfinishedCodeAt;
        // and whether its keys, let go as a scanner's, came at a scanner's pace.
        bool unfinishedPaced = false;
        // The platform has reported a key's release: a key not let go by the next press is still down.
        bool releasesReported = false;
    };

    enum class Verdict { Person, Scan, Doubt };
    // What a stretch of a run's keys is.
    struct Part {
        std::size_t from = 0;
        std::size_t to = 0;
        Verdict verdict = Verdict::Person;
        // Of a scan.
        QString code{};
        // Of a scan: told by its timing alone, so that a person may have typed it and can be told to type
        // more slowly.
        bool typable = false;
        // Of a scan: a slow scanner's, which the device learns from.
        bool teaches = false;
    };
    struct Judgement {
        // The run's keys in order, each in one part.
        std::vector<Part> parts;
        // The run stopped without an end key while keys that may be a scanner's waited for the rest of
        // their code: a scanner's keys soon after are that rest;
        bool unfinished = false;
        // and, when they were let go as a scanner's and came at a scanner's pace, an end key alone and one or
        // two keys too.
        bool unfinishedPaced = false;

        bool persons() const;
    };

    // Judges a run. `endedAt`: the moment of its end key (a terminator, or its last key when that is an
    // "@"); none when a silence or a person's key ended it.
    static Judgement judge(const std::vector<Mark>& keys, std::optional<qint64> endedAt,
                           const Context& context);
    // Whether a run that stopped without an end key waits up to `pauseGap` for the rest of a code: its last
    // key was not held as a person's, its release seen against the next key's press when one comes.
    static bool awaitsMore(const std::vector<Mark>& keys, const Context& context,
                           std::optional<qint64> nextAt = std::nullopt);

private:
    // The slowest pace of a scanner's code, as its link hands it over.
    static constexpr double bandTop() { return double((scanPace + paceShake).count()); }

    // How a key was let go, against the next key's press.
    enum class Letting {
        // Still down when the next key was pressed.
        Rolled,
        // Held as a person holds a key, and let go before the next press.
        Held,
        // Let go at the next key's press.
        AtNext,
        // Let go at once.
        Quick,
        // Held alike the keys around it, key after key, as no person holds keys.
        Alike,
        // Let go between: a person who taps, or a release the link handed over late.
        Between,
        // No release is reported, or it may still come with the end key.
        Unknown,
    };
    enum class Pace { Person, Machine, Band };
    // The keys from `first` on, ended at the stretch's end, as a code.
    struct Code {
        QString text;
        // The mean gap between its keys and to its end key, but a pause; 0 when all its gaps are pauses.
        double mean = 0;
        // Of the quickest line its moments lie on; none when they lie on none.
        std::optional<double> slope;
        Pace pace = Pace::Person;
    };
    // Keys of a run judged together, `from` to `to`, and the moment of their end key.
    struct Stretch {
        const std::vector<Mark>& keys;
        const std::vector<Letting>& letting;
        std::size_t from;
        std::size_t to;
        std::optional<qint64> endedAt;
    };
    // What the keys after a person's show.
    struct Signs {
        // They come so soon after a scanner's unfinished code that, let go as a scanner's or read as a code,
        // they are its rest.
        bool restOfCode = false;
        // That code's keys came at a scanner's pace.
        bool afterPacedHead = false;
        int characters = 0;
        // No two keys, nor the last and its end key, closer than the key gap: as far apart as only a
        // person's keys come.
        bool farApart = false;
        // Most of them let go as a scanner lets keys go: at once, at the next press, or alike.
        bool letGoAsScanners = false;
        // Whose the keys in front of the code are could be told: the code's own, or a person's before it.
        bool placed = true;
        // Where the code starts; the keys before it, from the stretch's start, are a person's.
        std::size_t codeFrom = 0;
        Code code;
        bool ended = false;
        // They follow a person's edit key as the same person typing on.
        bool afterEditKey = false;
        bool slowScannerKnown = false;
        // Every key let go before the next press, none held as a person's: timing alone may teach.
        bool allLetGo = false;
        // Every key let go at the very moment the next was pressed, the last at its end key's: too few in a
        // row to tell a scanner's, and no person's sign.
        bool allAtNext = false;

        // Keys that stop without an end key may be the head of a scanner's code: let go as a scanner's, or
        // keeping a scanner's rhythm.
        bool mayBeHead() const { return letGoAsScanners || (!farApart && code.pace != Pace::Person); }
    };

    static std::vector<Letting> lettings(const std::vector<Mark>& keys, std::optional<qint64> endedAt,
                                         const Context& context);
    static void markAlike(const std::vector<Mark>& keys, std::vector<Letting>& letting);
    static bool isPersons(Letting letting) { return letting == Letting::Rolled || letting == Letting::Held; }
    // Adds the stretch's parts; the signs of its keys after the person's, when it has any.
    static std::optional<Signs> judgeStretch(const Stretch& run, const Context& context,
                                             Judgement& judgement);
    static Signs signsOf(const Stretch& run, const Context& context);
    // The one ordered decision on the keys after a person's.
    static Part decide(const Signs& signs, const Stretch& run);
    static void placeByReleases(const Stretch& run, Signs& signs);
    static void placeByTiming(const Stretch& run, Signs& signs);
    // Whose the keys before the code's first key let go as a scanner's are, their releases not telling.
    enum class Front { Code, Persons, Unknown };
    static Front frontOf(const Stretch& run, std::size_t first);
    // Whether the key was held as one of the keys from `first` on;
    static bool heldAlike(const Stretch& run, std::size_t key, std::size_t first);
    // or pressed and let go on the events of a coarse link the keys from `first` on keep, an event apart.
    static bool anEventLate(const Stretch& run, std::size_t key, std::size_t first);
    // Whether most keys from `from` to `to` were let go as a scanner lets keys go: at once, at the next
    // press, or held alike.
    static bool letGoAsScanners(const Stretch& run, std::size_t from, std::size_t to);
    // Whether the pause before `after` may be a link's hiccup inside a code: a scanner's keys come after it.
    static bool hiccup(const Stretch& run, std::size_t after);
    // The moments of the keys from `first` on and of their end key, and their mean gap but for pauses.
    struct Moments {
        CodeLine::Pieces pieces;
        int gaps = 0;
        double mean = 0;
    };
    static Moments momentsOf(const Stretch& run, std::size_t first);
    // The keys from `first` on as a code: let go as a scanner's, on its link's line; else by their timing
    // alone.
    static Code code(const Stretch& run, std::size_t first, bool letGoAsScanners);
    // Whether each few moments in a row lie on a line of their own.
    static bool keepsLineByParts(const CodeLine::Pieces& pieces);
    // The text of the keys from `first` on, as a code keeps it.
    static QString textOf(const Stretch& run, std::size_t first);
    // Whether the key before `first` came too early to be the first of the code from `first` on.
    static bool standsApart(const Stretch& run, std::size_t first);
    // The longest gap between the keys from `first` on and to their end key, a pause included.
    static qint64 largestGap(const Stretch& run, std::size_t first);
    static bool scannersRhythm(const Code& code);
    static bool endsWithItsAt(const Stretch& run);
};
