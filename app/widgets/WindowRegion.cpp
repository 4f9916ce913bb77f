/*
 * Builds the shape from one-pixel-high strips in the top and bottom corner bands, each shortened
 * equally at both ends, and a single rectangle for the full-width rows between them.
 */
#include "app/widgets/WindowRegion.h"

#include <algorithm>
#include <cmath>

QRegion RoundRectRegion(int x1, int y1, int x2, int y2, int ellipseW, int ellipseH)
{
    const int w = x2 - x1, h = y2 - y1;
    if (w <= 0 || h <= 0)
        return {};
    // An ellipse larger than the rectangle is cut to its size, so opposite corners meet at most in
    // the middle.
    const double rx = std::min(ellipseW, w) / 2.0, ry = std::min(ellipseH, h) / 2.0;
    if (rx <= 0 || ry <= 0)
        return QRegion(x1, y1, w, h);
    QRegion region;
    const int cornerRows = std::min(static_cast<int>(std::ceil(ry)), (h + 1) / 2);
    for (int row = 0; row < h; ++row) {
        if (row >= cornerRows && row < h - cornerRows)
            continue;  // the straight part, added below as one block
        // A pixel belongs to the shape when its centre lies inside.
        const double fromEdge = std::min(row + 0.5, h - row - 0.5);
        double inset = 0;
        if (fromEdge < ry) {
            const double dy = (ry - fromEdge) / ry;
            inset = rx - rx * std::sqrt(std::max(0.0, 1.0 - dy * dy));
        }
        // With an 8 x 8 ellipse, row 0 has its centre 0.5 from the edge: dy is 0.875, inset about
        // 2.06, so the strip starts 2 pixels in.
        const int left = static_cast<int>(std::ceil(inset - 0.5));
        if (w - 2 * left > 0)
            region += QRect(x1 + left, y1 + row, w - 2 * left, 1);
    }
    if (h > 2 * cornerRows)
        region += QRect(x1, y1 + cornerRows, w, h - 2 * cornerRows);
    return region;
}
