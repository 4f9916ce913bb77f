#pragma once
// The printable items of a report page: labels, rectangles and lines, and
// bitmap pictures. Each one lies on a panel and prints itself into the
// rectangle its panel hands it.

#include <memory>
#include <string>
#include <utility>

#include "platform/Color.h"
#include "platform/Graphic.h"
#include "platform/Picture.h"
#include "report/PRCanvas.h"
#include "report/PRControl.h"
#include "report/PRStructure.h"

class TPdfCanvas;
class TPdfDoc;
class TPRPage;

class TPRItem : public TPRControl {
public:
    TPRItem();

    std::string ClassName() const override { return "TPRItem"; }
    TPRItem* AsItem() override { return this; }
    // Prints the item; into a tagged document, inside the marked content
    // of its structure role.
    void PrintOnPanel(TPRCanvas& ACanvas, const TRect& ARect) override;

    bool Printable() const { return printable_; }
    void SetPrintable(bool value) { printable_ = value; }

    // The item's role in a tagged document: its content belongs to a node
    // of its page's structure (not owned), or it is an artifact. With
    // neither, text is a paragraph of its own and anything else an artifact.
    const TPRStructNode* StructNode() const { return structNode_; }
    void SetStructNode(const TPRStructNode* node) { structNode_ = node; }
    TPRArtifact Artifact() const { return artifact_; }
    void SetArtifact(TPRArtifact value) { artifact_ = value; }

    // Draws the item into ARect (page coordinates); nothing in the base class.
    virtual void Print(TPRCanvas& ACanvas, const TRect& ARect);

    // The page the item lies on, through its panels, or null.
    TPRPage* Page() const;

protected:
    // No parent or a panel of any kind; on a grid, its child panel.
    TPRWinControl* AdjustParent(TPRWinControl* parent) override;
    // The height of the owning page, or of the PDF page without one.
    int PageHeight(const TPdfCanvas& canvas) const;
    // Whether Print draws anything: an item that draws nothing marks no content.
    virtual bool HasContent() const { return true; }
    // Whether the item's content is text.
    virtual bool IsText() const { return false; }

private:
    bool printable_ = true;
    TPRArtifact artifact_ = arNone;
    const TPRStructNode* structNode_ = nullptr;
};

// fnEmbeddedSans prints with an embedded subset of Liberation Sans (the
// metrics of Arial): a label in that font holds UTF-8, not Windows-1252.
enum TPRFontName { fnFixedWidth, fnArial, fnTimesRoman, fnEmbeddedSans };

// What a label looks like on screen: a system face standing for the PDF
// font, sized in typographic points (a page unit being a pixel at 96 dpi).
struct TPRScreenFont {
    std::string Name = "Arial";
    int Size = 9;
    bool Bold = false;
    bool Italic = false;
    TColor Color = clBlack;
};

class TPRCustomLabel : public TPRItem {
public:
    std::string ClassName() const override { return "TPRCustomLabel"; }

    TColor FontColor() const { return fontColor_; }
    // Above $0FFFFFFF (as a signed value): EPdfInvalidValue
    // "the color you selected is not allowed.".
    void SetFontColor(TColor value);
    TPRFontName FontName() const { return fontName_; }
    void SetFontName(TPRFontName value);
    float FontSize() const { return fontSize_; }
    // Zero, negative or unchanged sizes are ignored.
    void SetFontSize(float value);
    bool FontBold() const { return fontBold_; }
    void SetFontBold(bool value);
    bool FontItalic() const { return fontItalic_; }
    void SetFontItalic(bool value);
    float CharSpace() const { return charSpace_; }
    // Stored as given; the canvas checks the range when the label prints.
    void SetCharSpace(float value) { charSpace_ = value; }
    float WordSpace() const { return wordSpace_; }
    // Negative or unchanged values are ignored.
    void SetWordSpace(float value);

    const TPRScreenFont& ScreenFont() const { return screenFont_; }

    // The registration name of the PDF font: "Arial-Bold", "Times-Italic"...
    const std::string& FontRegistrationName() const;

protected:
    bool IsText() const override { return true; }
    // Selects font, colour and spacing on a PDF canvas. With `justified`,
    // the characters are spread so that `caption` measures Width.
    void PrepareCanvas(TPdfCanvas& canvas, const std::string& caption, bool justified) const;

private:
    TColor fontColor_ = clBlack;
    TPRFontName fontName_ = fnArial;
    float fontSize_ = 12;
    bool fontBold_ = false;
    bool fontItalic_ = false;
    float charSpace_ = 0;
    float wordSpace_ = 0;
    TPRScreenFont screenFont_;
};

class TPRLabel : public TPRCustomLabel {
public:
    std::string ClassName() const override { return "TPRLabel"; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string value) { caption_ = std::move(value); }
    bool Clipping() const { return clipping_; }
    void SetClipping(bool value) { clipping_ = value; }
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment value) { alignment_ = value; }
    bool AlignJustified() const { return alignJustified_; }
    void SetAlignJustified(bool value) { alignJustified_ = value; }

    // The width of Caption as it will print, measured on the measuring
    // document of the owning page. Without a page: EInvalidOperation.
    float GetTextWidth() const;

    void Print(TPRCanvas& ACanvas, const TRect& ARect) override;

protected:
    bool HasContent() const override { return !caption_.empty(); }

private:
    std::string caption_;
    bool clipping_ = false;
    TAlignment alignment_ = taLeftJustify;
    bool alignJustified_ = false;
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class TPRShape : public TPRItem {
public:
    std::string ClassName() const override { return "TPRShape"; }

    float LineWidth() const { return lineWidth_; }
    // Negative widths are ignored.
    void SetLineWidth(float value);
    TColor LineColor() const { return lineColor_; }
    void SetLineColor(TColor value) { lineColor_ = value; }
    TPenStyle LineStyle() const { return lineStyle_; }
    void SetLineStyle(TPenStyle value) { lineStyle_ = value; }
    TColor FillColor() const { return fillColor_; }
    void SetFillColor(TColor value) { fillColor_ = value; }

private:
    float lineWidth_ = 0;
    TColor lineColor_ = clBlack;
    TPenStyle lineStyle_ = psSolid;
    TColor fillColor_ = clNone;
};

// A rectangle covering Width - 1 by Height - 1 units; an item one unit high
// or wide is a single line.
class TPRRect : public TPRShape {
public:
    std::string ClassName() const override { return "TPRRect"; }
    void Print(TPRCanvas& ACanvas, const TRect& ARect) override;
};

// A bitmap picture, painted as an image XObject of the document.
class TPRImage : public TPRItem {
public:
    TPRImage();

    std::string ClassName() const override { return "TPRImage"; }

    // The item's own holder; changing it directly skips the setter's check.
    const TPicture& Picture() const { return picture_; }
    TPicture& Picture() { return picture_; }
    // Copies an accepted picture into the item's holder; a TPRImage takes
    // bitmaps only ("only bitmap image is allowed."). An empty holder is
    // always accepted.
    virtual void SetPicture(const TPicture& value);

    // One image object per document, named after the item (true), or a new
    // object under a new name at every print (false).
    bool SharedImage() const { return sharedImage_; }
    void SetSharedImage(bool value) { sharedImage_ = value; }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool value) { stretch_ = value; }

    void Print(TPRCanvas& ACanvas, const TRect& ARect) override;

protected:
    bool HasContent() const override { return !picture_.Empty() && IsOwnKind(*picture_.Graphic()); }
    // The picture kind the item prints, and the creator for it.
    virtual bool IsOwnKind(const TGraphic& graphic) const;
    virtual const char* CreatorName() const { return "Pdf-Bitmap"; }
    // A name for an unshared image that `doc` does not hold yet.
    virtual std::string NewImageName(const TPdfDoc& doc) const;
    // Paints the named image of the item's picture into ARect.
    virtual void Place(TPdfCanvas& canvas, const TRect& ARect, int pageHeight, const std::string& name) const;
    void PlaceNaturalSize(TPdfCanvas& canvas, const TRect& ARect, int pageHeight,
                          const std::string& name) const;

private:
    TPicture picture_;
    bool sharedImage_ = true;
    bool stretch_ = true;
};

// The process-wide random numbers of the unshared image names.
namespace prrandom {
// Seeds the generator from the clock.
void Randomize();
// A number from 0 to range - 1.
int Random(int range);
}  // namespace prrandom
