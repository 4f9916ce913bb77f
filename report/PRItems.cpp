#include "report/PRItems.h"

#include <chrono>
#include <random>

#include "pdf/PdfCanvas.h"
#include "pdf/PdfDoc.h"
#include "pdf/PdfImages.h"
#include "pdf/PdfRegistry.h"
#include "platform/Bitmap.h"
#include "platform/Exception.h"
#include "report/PRPage.h"

// --- random numbers of the unshared image names ---

namespace prrandom {

namespace {
// One per thread: several sheets may be laid out at once.
std::mt19937& Generator()
{
    thread_local std::mt19937 generator;
    return generator;
}
}  // namespace

// Reseeds only the calling thread's generator; constructing a TPRImage does this for the thread
// that creates it.
void Randomize()
{
    Generator().seed(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
}

int Random(int range)
{
    // The distribution needs a lower bound no higher than the upper one, which a range of 0 or
    // less would break.
    if (range <= 1)
        return 0;
    return std::uniform_int_distribution<int>(0, range - 1)(Generator());
}

}  // namespace prrandom

// --- TPRItem ---

TPRItem::TPRItem()
{
    SetBounds(0, 0, 100, 30);
}

void TPRItem::Print(TPRCanvas& /*ACanvas*/, const TRect& /*ARect*/) {}

void TPRItem::PrintOnPanel(TPRCanvas& ACanvas, const TRect& ARect)
{
    if (!printable_)
        return;
    if (!ACanvas.Tagging() || !HasContent()) {
        Print(ACanvas, ARect);
        return;
    }
    ACanvas.BeginContent(structNode_, artifact_, IsText());
    Print(ACanvas, ARect);
    ACanvas.EndContent();
}

TPRWinControl* TPRItem::AdjustParent(TPRWinControl* parent)
{
    if (!parent)
        return nullptr;
    if (!dynamic_cast<TPRPanel*>(parent))
        throw Exception("this component must set on TPRPanel");
    // An item placed on a grid goes to the grid's child panel, so Parent() afterwards differs from
    // the parent asked for.
    if (auto* grid = dynamic_cast<TPRGridPanel*>(parent))
        return &grid->ChildPanel();
    return parent;
}

TPRPage* TPRItem::Page() const
{
    TPRPanel* panel = Parent() ? Parent()->AsPanel() : nullptr;
    return panel ? panel->Page() : nullptr;
}

int TPRItem::PageHeight(const TPdfCanvas& canvas) const
{
    if (const TPRPage* page = Page())
        return page->Height();
    return canvas.GetPageHeight();
}

// --- TPRCustomLabel ---

namespace {
int ScreenSize(float size)
{
    // For example, 12 gives 9; the PDF keeps the unrounded size.
    return static_cast<int>(RoundHalfEven(size * 0.75));
}
}  // namespace

void TPRCustomLabel::SetFontColor(TColor value)
{
    if (value > 0x0FFFFFFF)
        throw EPdfInvalidValue("the color you selected is not allowed.");
    fontColor_ = value;
    screenFont_.Color = value;
}

void TPRCustomLabel::SetFontName(TPRFontName value)
{
    fontName_ = value;
    // Indexed by TPRFontName: a new font needs an entry here and a row in kNames, both in the
    // enum's order.
    static const char* const kFaces[] = {"Courier New", "Arial", "Times New Roman", "Liberation Sans"};
    screenFont_.Name = kFaces[value];
}

void TPRCustomLabel::SetFontSize(float value)
{
    if (value == fontSize_ || value <= 0)
        return;
    fontSize_ = value;
    screenFont_.Size = ScreenSize(value);
}

void TPRCustomLabel::SetFontBold(bool value)
{
    fontBold_ = value;
    screenFont_.Bold = value;
}

void TPRCustomLabel::SetFontItalic(bool value)
{
    fontItalic_ = value;
    screenFont_.Italic = value;
}

void TPRCustomLabel::SetWordSpace(float value)
{
    if (value < 0 || value == wordSpace_)
        return;
    wordSpace_ = value;
}

const std::string& TPRCustomLabel::FontRegistrationName() const
{
    // Strings made once: every label asks for its name at each print.
    static const std::string kNames[4][4] = {
        {"FixedWidth", "FixedWidth-Bold", "FixedWidth-Italic", "FixedWidth-BoldItalic"},
        {"Arial", "Arial-Bold", "Arial-Italic", "Arial-BoldItalic"},
        {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
        {"Sans-Embedded", "Sans-Embedded-Bold", "Sans-Embedded-Italic", "Sans-Embedded-BoldItalic"},
    };
    // Bold adds 1 and italic 2, so both together pick the last column, "Arial-BoldItalic" in the
    // second row.
    return kNames[fontName_][(fontBold_ ? 1 : 0) + (fontItalic_ ? 2 : 0)];
}

void TPRCustomLabel::PrepareCanvas(TPdfCanvas& canvas, const std::string& caption, bool justified) const
{
    canvas.SetFont(FontRegistrationName(), fontSize_);
    canvas.SetRGBFillColor(fontColor_);
    canvas.SetWordSpace(wordSpace_);
    if (!justified) {
        canvas.SetCharSpace(charSpace_);
        return;
    }
    // The caption is measured without extra spacing; this zero also stays in force when there is
    // no free width to share.
    canvas.SetCharSpace(0);
    const float w = canvas.TextWidth(caption);
    // A UTF-8 caption counts its characters, not the bytes after their first.
    int count = CharCount(caption);
    // Continuation bytes start with the bits 10, so a two-byte character counts 2 and loses 1.
    if (fontName_ == fnEmbeddedSans)
        for (char c : caption)
            count -= (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 1 : 0;
    // The free width shared among the gaps between characters.
    const float spacing = count >= 2 ? static_cast<float>((Width() - double{w}) / (count - 1)) : 0.0f;
    // A Width of 100, a text of 82 and ten characters give 18 / 9 = 2 per gap. A caption wider
    // than the label gives a negative value, which is not applied.
    if (spacing > 0)
        canvas.SetCharSpace(spacing);
}

// --- TPRLabel ---

float TPRLabel::GetTextWidth() const
{
    TPRPage* page = Page();
    if (!page)
        throw EInvalidOperation("GetTextWidth --the label is not on a page..");
    // Uses the page's measuring document instead of a print canvas; the label's font and spacing
    // remain set on it afterwards.
    TPdfCanvas& canvas = *page->MeasuringDoc().GetCanvas();
    PrepareCanvas(canvas, caption_, alignJustified_);
    return canvas.TextWidth(caption_);
}

void TPRLabel::Print(TPRCanvas& ACanvas, const TRect& ARect)
{
    // Tested before the canvas is required, so an empty label does not throw without one.
    if (caption_.empty())
        return;
    PrepareCanvas(ACanvas.RequirePdfCanvas("Print"), caption_, alignJustified_);
    ACanvas.TextRect(ARect, caption_, alignment_, clipping_);
}

// --- TPRShape, TPRRect ---

void TPRShape::SetLineWidth(float value)
{
    if (value < 0)
        return;
    lineWidth_ = value;
}

void TPRRect::Print(TPRCanvas& ACanvas, const TRect& ARect)
{
    TPdfCanvas& canvas = ACanvas.RequirePdfCanvas("Print");
    const int h = PageHeight(canvas);
    // Right and Bottom lie outside the rectangle, hence the one unit taken back: (10, 20, 110, 50)
    // on a page 842 high gives x from 10 to 109 and y from 822 down to 793.
    const auto x0 = static_cast<float>(ARect.Left);
    const auto x1 = static_cast<float>(ARect.Right - 1);
    const auto y0 = static_cast<float>(h - ARect.Top);
    const auto y1 = static_cast<float>(h - ARect.Bottom + 1);
    // A side of 1 or less reduces the shape to a single line, which can be stroked but not filled.
    const bool wide = Width() > 1;
    const bool high = Height() > 1;
    const bool area = wide && high;
    const bool lineVisible = LineColor() != clNone && LineStyle() != psClear;
    const bool fill = FillColor() != clNone && area;

    if (!wide && !high)
        return;
    // Nothing would be seen: no fill and no visible line. Stroking anyway
    // would draw the outline with whatever colour and dash an earlier item left.
    if (!lineVisible && !fill)
        return;

    switch (LineStyle()) {
    case psSolid:
    case psInsideFrame:
        canvas.SetDash({}, 0);
        break;
    case psDash:
        canvas.SetDash({16, 8}, 0);
        break;
    case psDot:
        canvas.SetDash({3}, 0);
        break;
    case psDashDot:
        canvas.SetDash({8, 7, 2, 7}, 0);
        break;
    case psDashDotDot:
        canvas.SetDash({8, 4, 2, 4, 2, 4}, 0);
        break;
    case psClear:
        break;
    }

    // A full rectangle gets three sides here, and closing the path adds the left one. With only
    // one extent above 1, a single horizontal or vertical line results.
    canvas.MoveTo(x0, y0);
    if (wide) {
        canvas.LineTo(x1, y0);
        if (high)
            canvas.LineTo(x1, y1);
    }
    if (high)
        canvas.LineTo(x0, y1);

    if (fill)
        canvas.SetRGBFillColor(FillColor());
    if (LineColor() != clNone) {
        canvas.SetRGBStrokeColor(LineColor());
        canvas.SetLineWidth(LineWidth());
    }

    if (fill && lineVisible) {
        canvas.ClosePathFillStroke();
    } else if (fill) {
        canvas.ClosePath();
        canvas.Fill();
    } else if (area) {
        canvas.ClosePathStroke();
    } else {
        canvas.Stroke();
        canvas.NewPath();
    }
}

// --- TPRImage ---

TPRImage::TPRImage()
{
    prrandom::Randomize();
}

bool TPRImage::IsOwnKind(const TGraphic& graphic) const
{
    return dynamic_cast<const TBitmap*>(&graphic) != nullptr;
}

void TPRImage::SetPicture(const TPicture& value)
{
    // An empty picture passes whatever its kind, which allows clearing; a refused one leaves the
    // current picture in place.
    if (!value.Empty() && !IsOwnKind(*value.Graphic()))
        throw Exception("only bitmap image is allowed.");
    picture_.Assign(value);
}

std::string TPRImage::NewImageName(const TPdfDoc& doc) const
{
    // From a random start, every number below 65535 once, wrapping to 0.
    constexpr int kNames = 65535;
    // With a start of 65530 the sixth try gives 65535 % 65535 = 0, so the numbers below the start
    // are reached too.
    const int start = prrandom::Random(kNames - 1);
    for (int i = 0; i < kNames; ++i) {
        std::string name = Name() + std::to_string((start + i) % kNames);
        if (!doc.FindXObject(name))
            return name;
    }
    throw Exception("image count over max value..");
}

void TPRImage::PlaceNaturalSize(TPdfCanvas& canvas, const TRect& ARect, int pageHeight,
                                const std::string& name) const
{
    // One picture pixel becomes one page unit. Both boxes hang from the item's top edge: with a
    // page height of 842, Top 100, a picture 50 high and an item 30 high, their bottoms are 692
    // and 712.
    const auto pw = static_cast<float>(picture_.Width());
    const auto ph = static_cast<float>(picture_.Height());
    const auto left = static_cast<float>(ARect.Left);
    const auto top = static_cast<float>(pageHeight - ARect.Top);
    canvas.DrawXObjectEx(left, top - ph, pw, ph, left, top - static_cast<float>(Height()),
                         static_cast<float>(Width()), static_cast<float>(Height()), name);
}

void TPRImage::Place(TPdfCanvas& canvas, const TRect& ARect, int pageHeight, const std::string& name) const
{
    if (!stretch_) {
        PlaceNaturalSize(canvas, ARect, pageHeight, name);
        return;
    }
    canvas.DrawXObject(static_cast<float>(ARect.Left), static_cast<float>(pageHeight - ARect.Bottom),
                       static_cast<float>(Width()), static_cast<float>(Height()), name);
}

void TPRImage::Print(TPRCanvas& ACanvas, const TRect& ARect)
{
    if (picture_.Empty() || !IsOwnKind(*picture_.Graphic()))
        return;
    TPdfCanvas& canvas = ACanvas.RequirePdfCanvas("Print");
    TPdfDoc& doc = *canvas.GetDoc();
    std::string name;
    if (sharedImage_) {
        // The first print in a document makes the image; later ones reuse it
        // as it is, even when the picture has changed since.
        name = Name();
        // Looked up by Name() alone, so shared images with equal names in one document use the
        // picture added first.
        if (!doc.FindXObject(name))
            doc.AddImage(name, CreatePdfImage(*picture_.Graphic(), CreatorName()));
    } else {
        name = NewImageName(doc);
        doc.AddImage(name, CreatePdfImage(*picture_.Graphic(), CreatorName()));
    }
    Place(canvas, ARect, PageHeight(canvas), name);
}
