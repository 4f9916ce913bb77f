#include "pdf/PdfShading.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfTypes.h"
#include "pdf/PdfXref.h"

namespace {

// A colour component 0..255 as a PDF colour value, to three decimals: finer
// than a step of 1/255 and short in the file.
double Component(int value)
{
    return std::round(value / 255.0 * 1000) / 1000;
}

std::unique_ptr<TPdfArray> RgbArray(TColor color)
{
    if (color < 0)
        color = 0;  // as the canvas does with system colours: black
    auto array = std::make_unique<TPdfArray>();
    array->Add(std::make_unique<TPdfReal>(Component(RedOf(color))));
    array->Add(std::make_unique<TPdfReal>(Component(GreenOf(color))));
    array->Add(std::make_unique<TPdfReal>(Component(BlueOf(color))));
    return array;
}

// Numbers to three decimals, finer than any device shows on a page.
std::unique_ptr<TPdfArray> RealArray(std::initializer_list<double> values)
{
    auto array = std::make_unique<TPdfArray>();
    for (double v : values)
        array->Add(std::make_unique<TPdfReal>(std::round(v * 1000) / 1000));
    return array;
}

std::unique_ptr<TPdfArray> BoolPair(bool value)
{
    auto array = std::make_unique<TPdfArray>();
    array->Add(std::make_unique<TPdfBoolean>(value));
    array->Add(std::make_unique<TPdfBoolean>(value));
    return array;
}

// The page's Shading resources, made on first use.
TPdfDictionary& Shadings(TPdfCanvas& canvas)
{
    TPdfDictionary* page = canvas.GetPage();
    TPdfDictionary* resources = page->FindDictionary("Resources");
    if (!resources)
        resources = page->Add("Resources", std::make_unique<TPdfDictionary>());
    TPdfDictionary* shadings = resources->FindDictionary("Shading");
    if (!shadings)
        shadings = resources->Add("Shading", std::make_unique<TPdfDictionary>());
    return *shadings;
}

}  // namespace

void FillRectWithBlend(TPdfCanvas& canvas, float x, float y, float width, float height,
                       const TPdfAxialBlend& blend)
{
    // Shadings came with PDF 1.3.
    canvas.GetDoc()->Header()->RequireMinorVersion(3);
    TPdfDictionary& shadings = Shadings(canvas);
    std::string name = "Sh" + std::to_string(shadings.Count() + 1);
    while (shadings.Find(name))
        name += '_';

    // Type 2 (axial) over DeviceRGB, with an exponential function of
    // exponent 1: the plain linear blend of the two colours.
    auto function = std::make_unique<TPdfDictionary>();
    function->Add("FunctionType", std::make_unique<TPdfNumber>(2));
    function->Add("Domain", RealArray({0, 1}));
    function->Add("C0", RgbArray(blend.From));
    function->Add("C1", RgbArray(blend.To));
    function->Add("N", std::make_unique<TPdfNumber>(1));

    auto shading = std::make_unique<TPdfDictionary>();
    shading->Add("ShadingType", std::make_unique<TPdfNumber>(2));
    shading->Add("ColorSpace", std::make_unique<TPdfName>("DeviceRGB"));
    shading->Add("Coords", RealArray({blend.X0, blend.Y0, blend.X1, blend.Y1}));
    shading->Add("Function", std::move(function));
    shading->Add("Extend", BoolPair(true));
    shadings.Add(name, std::move(shading));

    canvas.SaveState();
    canvas.Rectangle(x, y, width, height);
    canvas.Clip();
    canvas.NewPath();
    canvas.WriteString("/" + name + " sh\n");
    canvas.RestoreState();
}
