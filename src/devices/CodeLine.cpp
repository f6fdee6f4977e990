#include "devices/CodeLine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
using Pieces = CodeLine::Pieces;

// How far the highest moment lies above the lowest of its piece, over every piece, at this slope: as the
// largest of differences of linear functions, convex in the slope.
double width(const Pieces& pieces, double slope) {
    double widest = 0;
    for (const auto& piece : pieces) {
        double lowest = std::numeric_limits<double>::max();
        double highest = std::numeric_limits<double>::lowest();
        for (const auto& [place, at] : piece) {
            const double above = double(at) - slope * place;
            lowest = std::min(lowest, above);
            highest = std::max(highest, above);
        }
        if (!piece.empty())
            widest = std::max(widest, highest - lowest);
    }
    return widest;
}

// Each piece's lowest moment lies on the line, as no key comes early; the others within the band, but
// for late keys.
bool fits(const Pieces& pieces, double slope, const CodeLine::Link& link) {
    int lateEvents = 0;
    for (const auto& piece : pieces) {
        double lowest = std::numeric_limits<double>::max();
        for (const auto& [place, at] : piece)
            lowest = std::min(lowest, double(at) - slope * place);
        for (const auto& [place, at] : piece) {
            const double beyond = double(at) - slope * place - lowest - link.band;
            if (beyond <= 0)
                continue;
            const int late = int(std::ceil(beyond / link.event));
            lateEvents += late;
            if (late > link.keyLateBy || lateEvents > link.lateEvents)
                return false;
        }
    }
    return true;
}

// The last slope of [from, to] where `holds` is true, given that it holds at `from` and not at `to`.
template <typename Holds> double edge(double from, double to, Holds holds) {
    for (int i = 0; i < 40; ++i) {
        const double middle = (from + to) / 2;
        (holds(middle) ? from : to) = middle;
    }
    return from;
}
} // namespace

std::optional<double> CodeLine::quickest(const Pieces& pieces, const Link& link) {
    // No slope beyond the steepest step that the widest width still allows.
    const double widest = link.band + link.keyLateBy * link.event;
    double steepest = -1;
    for (const auto& piece : pieces)
        for (std::size_t i = 1; i < piece.size(); ++i)
            steepest = std::max(steepest, (double(piece[i].second - piece[i - 1].second) + widest) /
                                              double(piece[i].first - piece[i - 1].first));
    if (steepest < 0)
        return std::nullopt;
    // The slope of the narrowest width: every line the moments lie on has its slope around it.
    double low = 0;
    double high = steepest;
    for (int i = 0; i < 60; ++i) {
        const double a = low + (high - low) / 3;
        const double b = high - (high - low) / 3;
        if (width(pieces, a) <= width(pieces, b))
            high = b;
        else
            low = a;
    }
    const double narrowest = (low + high) / 2;
    // As few late keys as the moments allow, then the quickest line with them: a line that made every key
    // late would be quicker than the scanner.
    for (int late = 0; late <= link.lateEvents; ++late) {
        Link allowed = link;
        allowed.lateEvents = late;
        if (const std::optional<double> slope = quickestWith(pieces, allowed, narrowest, steepest))
            return slope;
    }
    return std::nullopt;
}

std::optional<double> CodeLine::quickestWith(const Pieces& pieces, const Link& link, double narrowest,
                                             double steepest) {
    const double widest = link.band + (link.lateEvents > 0 ? link.keyLateBy * link.event : 0);
    const auto narrowEnough = [&](double slope) {
        return width(pieces, slope) <= widest;
    };
    if (!narrowEnough(narrowest))
        return std::nullopt;
    const double quickest = narrowEnough(0) ? 0 : edge(narrowest, 0, narrowEnough);
    // Without late keys, every slope there fits.
    if (link.lateEvents == 0)
        return quickest;
    const double slowest = narrowEnough(steepest) ? steepest : edge(narrowest, steepest, narrowEnough);
    constexpr int tries = 48;
    double before = quickest;
    for (int i = 0; i <= tries; ++i) {
        const double slope = quickest + (slowest - quickest) * i / tries;
        if (fits(pieces, slope, link))
            return i == 0 ? slope : edge(slope, before, [&](double s) { return fits(pieces, s, link); });
        before = slope;
    }
    return std::nullopt;
}
