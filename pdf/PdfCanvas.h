#pragma once
// The page canvas that writes a page's content stream, and its text state.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/PdfOwnerDoc.h"
#include "pdf/PdfTypes.h"
#include "platform/Color.h"

class TPdfDoc;
class TPdfFont;

// The text state of a canvas. Every setter checks its range (bounds
// included) and leaves the field unchanged when it refuses a value.
class TPdfCanvasAttribute {
public:
    float WordSpace() const { return wordSpace_; }
    // 0 or more.
    void SetWordSpace(float value);
    float CharSpace() const { return charSpace_; }
    // -30 to 300.
    void SetCharSpace(float value);
    float FontSize() const { return fontSize_; }
    // 0 to 300.
    void SetFontSize(float value);
    // The selected font (owned by the document), or null.
    TPdfFont* Font() const { return font_; }
    void SetFont(TPdfFont* font) { font_ = font; }
    float Leading() const { return leading_; }
    // 0 to 300.
    void SetLeading(float value);
    std::uint16_t HorizontalScaling() const { return horizontalScaling_; }
    // 10 to 300 percent.
    void SetHorizontalScaling(std::uint16_t value);

    // The width of one line of text in 32-bit float steps; without a font
    // every glyph measures 0.
    float TextWidth(std::string_view text) const;

private:
    float wordSpace_ = 0;
    float charSpace_ = 0;
    float fontSize_ = 0;
    TPdfFont* font_ = nullptr;
    float leading_ = 0;
    std::uint16_t horizontalScaling_ = 0;
};

// Writes drawing operators, one per line ending in LF, into the content
// stream of the page bound last. Unbound or measuring only, it writes
// nothing; every other effect of an operation still takes place.
class TPdfCanvas {
public:
    // `doc` (not owned) is the document that owns the canvas.
    explicit TPdfCanvas(TPdfOwnerDoc* doc);

    // Binds a page made by the document's AddPage and selects Arial 10.
    void SetPage(TPdfDictionary* page);
    // Leaves the canvas without a page.
    void Unbind();
    // The bound page; "GetPage --the Page is nil" without one.
    TPdfDictionary* GetPage() const;
    TPdfDoc* GetDoc() const { return doc_->Document(); }
    // The bound page's content stream (not owned), or null.
    TPdfStream* Contents() const { return contents_; }
    TPdfCanvasAttribute& Attribute() { return *attribute_; }
    const TPdfCanvasAttribute& Attribute() const { return *attribute_; }
    bool MeasureOnly() const { return measureOnly_; }
    void SetMeasureOnly(bool value) { measureOnly_ = value; }

    // MediaBox elements 2 and 3 of the bound page.
    void SetPageWidth(std::int32_t width);
    void SetPageHeight(std::int32_t height);
    std::int32_t GetPageHeight() const;

    void WriteString(std::string_view text);

    void SaveState();
    void RestoreState();
    void ConcatMatrix(float a, float b, float c, float d, float e, float f);
    void SetDash(const std::vector<std::uint8_t>& values, std::uint8_t phase);
    void SetLineWidth(float width);
    void MoveTo(float x, float y);
    void LineTo(float x, float y);
    void Rectangle(float x, float y, float width, float height);
    void ClosePath();
    void NewPath();
    void Stroke();
    void ClosePathStroke();
    void Fill();
    void ClosePathFillStroke();
    void Clip();
    void BeginText();
    void EndText();
    void MoveTextPosition(float tx, float ty);
    // `name` carries its leading slash: "/F0".
    void SetFontAndSize(std::string_view name, float size);
    void ShowText(std::string_view text);
    void PaintXObject(std::string_view name);
    // Marked content of a tagged document: "/Tag <</MCID n>> BDC" opens a
    // sequence of the structure element whose type `tag` is (the MCID from
    // TPdfStructTree::MarkContent); "/Artifact <</Type /Layout>> BDC" one
    // that is no part of the structure (`subtype` empty: none written);
    // "EMC" closes the last one opened.
    void BeginMarkedContent(std::string_view tag, std::int32_t mcid);
    void BeginArtifact(std::string_view type, std::string_view subtype);
    void EndMarkedContent();
    void SetRGBFillColor(TColor color);
    void SetRGBStrokeColor(TColor color);

    void SetCharSpace(float value);
    void SetWordSpace(float value);
    // Selects a font by registration name and a size.
    void SetFont(const std::string& name, float size);

    // One line of text in a rectangle; alignment 0 left, 1 right, 2 centre.
    void TextRect(const TPdfBox& rect, std::string_view text, int alignment, bool clipping);
    void DrawXObject(float x, float y, float width, float height, const std::string& name);
    void DrawXObjectEx(float x, float y, float width, float height, float clipX, float clipY, float clipWidth,
                       float clipHeight, const std::string& name);
    float TextWidth(std::string_view text) const { return attribute_->TextWidth(text); }

private:
    // The page's MediaBox and resource dictionaries, looked up again only
    // when the page or its Resources dictionary has changed since.
    struct PageLinks {
        std::uint32_t pageRevision = 0;
        std::uint32_t resourcesRevision = 0;
        TPdfDictionary* resources = nullptr;
        TPdfDictionary* fonts = nullptr;
        TPdfDictionary* xobjects = nullptr;
        TPdfArray* mediaBox = nullptr;
    };

    // The buffer to write into, or null when nothing may be written.
    TPdfWriteStream* Out();
    void Operator(std::initializer_list<float> operands, std::string_view op);
    void Color(TColor color, std::string_view op);
    const PageLinks& Links() const;
    TPdfArray* MediaBox() const;
    // Finds the XObject and lists it in the page's resources.
    TPdfXObject* UseXObject(const std::string& name, const char* failure);

    TPdfStream* contents_ = nullptr;
    TPdfDictionary* page_ = nullptr;
    TPdfOwnerDoc* doc_;
    std::unique_ptr<TPdfCanvasAttribute> attribute_;
    bool measureOnly_ = false;
    mutable PageLinks links_;
    mutable bool linksValid_ = false;
    // Fonts known to be in the Font dictionary listedIn_, under that resource
    // name, at listedRevision_.
    struct ListedFont {
        const TPdfFont* font;
        std::string resource;
        float size;        // of `line`
        std::string line;  // the Tf line last written for the font
    };
    std::vector<ListedFont> listedFonts_;
    const TPdfDictionary* listedIn_ = nullptr;
    std::uint32_t listedRevision_ = 0;
    // The document's last answer to GetFont: the first font of its name.
    const TPdfFont* resolvedFont_ = nullptr;
};

// Rounds to the nearest integer, a half going to the even neighbour.
double RoundHalfEven(double value);
