#pragma once
// How a name too long for its value column is laid out on paper (the
// printed page and the result sheet): whole and legible, never over another
// label. It shrinks to fit down to two thirds of its size; below that it
// wraps onto two lines, each half a row high, at a blank or after a hyphen
// where that balances the lines best (else between two letters), shrunk
// as the lines need down to half its size. Past that (some ninety
// characters), the lines run on to the left of the column.

#include <functional>

#include <QString>
#include <QStringList>

struct TNameLayout {
    double Size = 0;    // the font size, in the caller's unit
    QStringList Lines;  // one or two
};

// `measure` gives a text's width at `size`, in the unit of `width`.
TNameLayout FitName(const QString& text, double width, double size,
                    const std::function<double(const QString&)>& measure);

// The shrinking limits, as shares of the row's size.
inline constexpr double kOneLineShare = 2.0 / 3;
inline constexpr double kTwoLineShare = 0.65;
inline constexpr double kSmallestShare = 0.5;
// Two lines lie this share of the row's size apart, and their baselines
// this share above and below the row's own.
inline constexpr double kTwoLinePitch = 0.75;
