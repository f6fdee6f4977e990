#pragma once

#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

// The steady line a scanner's key moments lie on. A scanner sends its keys at a pace of its own; its link
// hands each over at its next event, a few milliseconds to an event later, and now and then a key an event
// or two later still, never early. So the moments lie within a band above one straight line, but for a few
// late keys further above it. A person's gaps drift away from any such line.
class CodeLine {
public:
    // How a link may move the moments off the line.
    struct Link {
        // Every moment may lie this far above the line,
        double band = 0;
        // a late key an event further for each event it is late,
        double event = 0;
        // at most this many events late,
        int keyLateBy = 1;
        // and the late keys together at most this many events.
        int lateEvents = 1;
    };
    // A key's place in the code and its moment.
    using Moment = std::pair<int, qint64>;
    // A code's moments in pieces split at a pause: each piece lies above the line by its own offset.
    using Pieces = std::vector<std::vector<Moment>>;

    // The slope of the quickest line the moments lie on with as few late keys as they allow, within what
    // the link allows; none when they lie on none. Linear in the moments for each slope tried, and a
    // bounded number of slopes tried.
    static std::optional<double> quickest(const Pieces& pieces, const Link& link);

private:
    // The quickest with no more late keys than the link allows, between the narrowest and steepest slopes.
    static std::optional<double> quickestWith(const Pieces& pieces, const Link& link, double narrowest,
                                              double steepest);
};
