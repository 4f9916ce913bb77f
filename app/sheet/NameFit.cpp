#include "app/sheet/NameFit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

#include <QTextBoundaryFinder>

namespace {

struct TBreak {
    QString First, Second;
};

// The places a name may break: after a blank (which goes) or a hyphen
// (which stays on the first line); or between any two letters.
std::vector<TBreak> Breaks(const QString& text, bool anywhere)
{
    std::vector<TBreak> breaks;
    if (anywhere) {
        QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
        for (qsizetype at = letters.toNextBoundary(); at > 0 && at < text.size();
             at = letters.toNextBoundary())
            breaks.push_back({text.left(at), text.mid(at)});
        return breaks;
    }
    for (qsizetype at = 1; at + 1 < text.size(); ++at) {
        if (text.at(at) == u' ')
            breaks.push_back({text.left(at).trimmed(), text.mid(at + 1).trimmed()});
        else if (text.at(at) == u'-')
            breaks.push_back({text.left(at + 1), text.mid(at + 1)});
    }
    return breaks;
}

// The break whose longer line is the shortest, and that width.
std::pair<TBreak, double> Balanced(const std::vector<TBreak>& breaks,
                                   const std::function<double(const QString&)>& measure)
{
    std::pair<TBreak, double> best{{}, std::numeric_limits<double>::infinity()};
    for (const TBreak& b : breaks) {
        if (b.First.isEmpty() || b.Second.isEmpty())
            continue;
        const double wider = std::max(measure(b.First), measure(b.Second));
        if (wider < best.second)
            best = {b, wider};
    }
    return best;
}

}  // namespace

TNameLayout FitName(const QString& text, double width, double size,
                    const std::function<double(const QString&)>& measure)
{
    const double whole = measure(text);
    if (whole <= width)
        return {size, {text}};
    if (size * width / whole >= size * kOneLineShare)
        return {size * width / whole, {text}};
    auto [lines, wider] = Balanced(Breaks(text, false), measure);
    if (size * width / wider < size * kSmallestShare) {
        auto letters = Balanced(Breaks(text, true), measure);
        if (letters.second < wider)
            std::tie(lines, wider) = letters;
    }
    if (!std::isfinite(wider))
        return {size * kSmallestShare, {text}};  // a single letter: nothing to break
    const double shrunk = std::clamp(size * width / wider, size * kSmallestShare, size * kTwoLineShare);
    return {shrunk, {lines.First, lines.Second}};
}
