#pragma once
// Rounded window shapes: the region a rounded rectangle from (x1, y1) to
// (x2, y2) covers, right and bottom edges excluded, with corner ellipses of
// `ellipseW` x `ellipseH` pixels.

#include <QRegion>

QRegion RoundRectRegion(int x1, int y1, int x2, int y2, int ellipseW, int ellipseH);
