#pragma once
// How the PDF result sheet shows its chart.

enum class TSheetChart {
    Picture,  // a JPEG picture of the painted chart, as the window exports it
    Vectors,  // the same chart in PDF paths and text
};
