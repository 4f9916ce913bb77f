#pragma once
// Colour values: red in the low byte, green in the second, blue in the third.

#include <cstdint>

using TColor = std::int32_t;

constexpr TColor clNone = 0x1FFFFFFF;  // no colour at all
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor RGB(int r, int g, int b)
{
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(TColor c)
{
    return c & 0xFF;
}
constexpr int GreenOf(TColor c)
{
    return (c >> 8) & 0xFF;
}
constexpr int BlueOf(TColor c)
{
    return (c >> 16) & 0xFF;
}
