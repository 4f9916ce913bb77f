#pragma once
// Colour blends drawn by the PDF viewer itself: an axial shading listed in
// the bound page's resources and painted inside a rectangle, so that a blend
// stays smooth at any zoom and costs a few dozen bytes.

#include "platform/Color.h"

class TPdfCanvas;

// A straight line from (x0, y0), painted `from`, to (x1, y1), painted `to`,
// along which the colour changes evenly; beyond its ends the end colours go on.
struct TPdfAxialBlend {
    float X0, Y0, X1, Y1;
    TColor From, To;
};

// Fills the rectangle (PDF units, y upwards) with the blend. The shading is
// added to the page's resources under the next free name "Sh1", "Sh2"...;
// the graphics state is the same afterwards, and the document's version
// at least 1.3, which shadings need. Without a bound page:
// "GetPage --the Page is nil".
void FillRectWithBlend(TPdfCanvas& canvas, float x, float y, float width, float height,
                       const TPdfAxialBlend& blend);
