#pragma once
// Small value types of the platform shared by the layers above.

// A rectangle of integer coordinates, y growing downwards; Right and Bottom
// lie just outside it (Right - Left is the width).
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    bool operator==(const TRect&) const = default;
};

// Horizontal alignment of a line of text.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
