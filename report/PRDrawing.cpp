#include "report/PRDrawing.h"

#include "pdf/PdfCanvas.h"

void TPRDrawing::Print(TPRCanvas& ACanvas, const TRect& ARect)
{
    if (!drawer_)
        return;
    TPdfCanvas& canvas = ACanvas.RequirePdfCanvas("Print");
    // Whatever the drawing changes in the graphics state ends with it.
    canvas.SaveState();
    drawer_(canvas, ARect, PageHeight(canvas));
    canvas.RestoreState();
}
