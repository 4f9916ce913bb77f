#include "pdf/PdfCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pdf/PdfFonts.h"

// Splits the value into its floor and a fraction from 0 up to 1; only an exact half looks at
// whether the floor is even. So 2.5 gives 2 and 3.5 gives 4. Negative values work the same way:
// -2.5 has floor -3, which is odd, and gives -2.
double RoundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction > 0.5)
        return lower + 1;
    if (fraction < 0.5)
        return lower;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

// --- TPdfCanvasAttribute ---

void TPdfCanvasAttribute::SetWordSpace(float value)
{
    if (value < 0)
        throw EPdfInvalidValue("SetWordSpace --invalid word space");
    wordSpace_ = value;
}

void TPdfCanvasAttribute::SetCharSpace(float value)
{
    if (value < -30 || value > 300)
        throw EPdfInvalidValue("SetCharSpace --invalid char space");
    charSpace_ = value;
}

void TPdfCanvasAttribute::SetFontSize(float value)
{
    if (value < 0 || value > 300)
        throw EPdfInvalidValue("SetFontSize --invalid font size");
    fontSize_ = value;
}

void TPdfCanvasAttribute::SetLeading(float value)
{
    if (value < 0 || value > 300)
        throw EPdfInvalidValue("SetLeading --invalid leading");
    leading_ = value;
}

void TPdfCanvasAttribute::SetHorizontalScaling(std::uint16_t value)
{
    if (value < 10 || value > 300)
        throw EPdfInvalidValue("SetHorizontalScaling --invalid horizontal scaling");
    horizontalScaling_ = value;
}

// Adds glyph widths given in thousandths of the font size, with character spacing after each glyph
// that has a width, then takes one spacing off because none follows the last glyph. Three glyphs
// of 500 at size 10 with spacing 1 give 3 * (5 + 1) - 1 = 17.
float TPdfCanvasAttribute::TextWidth(std::string_view text) const
{
    // Every step is rounded to a 32-bit float, so that alignment and
    // justification come out exactly as measured before.
    const std::array<std::uint16_t, 256>* table = font_ ? font_->WidthTable() : nullptr;
    float sum = 0;
    const std::size_t n = text.size();
    if (table && horizontalScaling_ == 100 && charSpace_ == 0 && wordSpace_ <= 0) {
        // The usual state, the same steps without those that change nothing:
        // adding a zero spacing to a positive width leaves it as it is.
        const float size = fontSize_;
        for (char c : text) {
            float t = static_cast<float>((*table)[static_cast<unsigned char>(c)]) * size;
            t = t / 1000;
            sum = sum + (t > 0 ? t : 0.0f);
        }
        return sum - charSpace_;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // A font with a width table is measured byte by byte. Otherwise the font is asked with the
        // whole text and a position counted from 1, hence i + 1.
        const std::int32_t width = table   ? (*table)[static_cast<unsigned char>(text[i])]
                                   : font_ ? font_->GetCharWidth(text, i + 1)
                                           : 0;
        const float w = static_cast<float>(width);
        float t = w * fontSize_;
        t = t / 1000;
        // Scaling comes before the spacing is added, so it narrows or widens the glyph alone: at
        // 50 percent a glyph of 5 counts 2.5, and a character spacing of 1 still counts as 1.
        if (horizontalScaling_ != 100) {
            t = static_cast<float>(horizontalScaling_) * t;
            t = t / 100;
        }
        // A glyph without width gets no character spacing either.
        if (t > 0)
            t = t + charSpace_;
        else
            t = 0;
        // A space that ends the text gets no word spacing, so a trailing blank does not widen the
        // line by it.
        if (text[i] == ' ' && wordSpace_ > 0 && i != n - 1)
            t = t + wordSpace_;
        sum = sum + t;
    }
    return sum - charSpace_;
}

// --- TPdfCanvas ---

TPdfCanvas::TPdfCanvas(TPdfOwnerDoc* doc) : doc_(doc), attribute_(std::make_unique<TPdfCanvasAttribute>()) {}

// Binds the page, or none for null, and brings the text state back to its defaults. The stream of
// the page bound before is still touched here, so it must exist until this call or until Unbind
// has dropped it.
void TPdfCanvas::SetPage(TPdfDictionary* page)
{
    // The finished page's content stays in memory until the file is saved:
    // give back what its buffer holds beyond it. The pages of a document are
    // much alike, so the next one starts with room for as much.
    std::size_t expected = 0;
    if (contents_) {
        contents_->Data().ShrinkToFit();
        expected = contents_->Data().Size() + 64;
    }
    page_ = page;
    linksValid_ = false;
    listedFonts_.clear();
    contents_ = page ? PdfCast<TPdfStream>(page->Find("Contents")) : nullptr;
    // Only an empty stream is given room in advance; a page that already has content is simply
    // appended to.
    if (contents_ && !measureOnly_ && contents_->Data().Empty())
        contents_->Data().Reserve(expected);
    // Clearing the font first keeps SetFont from returning early when Arial 10 was already
    // selected: the new page's stream needs a Tf line of its own.
    attribute_->SetFont(nullptr);
    SetFont("Arial", 10);
    // These go to the attribute directly and write no operators, because a PDF page starts with
    // exactly these values: no spacing, no leading and 100 percent scaling.
    attribute_->SetCharSpace(0);
    attribute_->SetWordSpace(0);
    attribute_->SetHorizontalScaling(100);
    attribute_->SetLeading(0);
}

// Forgets every pointer into the document without touching what it points to, and selects no font,
// unlike SetPage with null. Dropping resolvedFont_ makes the next SetFont ask the document again.
void TPdfCanvas::Unbind()
{
    page_ = nullptr;
    contents_ = nullptr;
    linksValid_ = false;
    listedFonts_.clear();
    resolvedFont_ = nullptr;
    *attribute_ = TPdfCanvasAttribute();
}

TPdfDictionary* TPdfCanvas::GetPage() const
{
    if (!page_)
        throw EPdfInvalidOperation("GetPage --the Page is nil");
    return page_;
}

// Throws through GetPage when no page is bound, so callers that must work without one test page_
// first. The result refers to the cached member and is overwritten by a later lookup.
const TPdfCanvas::PageLinks& TPdfCanvas::Links() const
{
    TPdfDictionary* page = GetPage();
    // A page without Resources is checked by its own revision alone; otherwise both revisions must
    // match.
    if (linksValid_ && links_.pageRevision == page->Revision() &&
        (!links_.resources || links_.resourcesRevision == links_.resources->Revision()))
        return links_;
    links_ = PageLinks();
    links_.pageRevision = page->Revision();
    links_.mediaBox = page->FindArray("MediaBox");
    links_.resources = page->FindDictionary("Resources");
    if (links_.resources) {
        links_.resourcesRevision = links_.resources->Revision();
        links_.fonts = links_.resources->FindDictionary("Font");
        links_.xobjects = links_.resources->FindDictionary("XObject");
    }
    linksValid_ = true;
    return links_;
}

TPdfArray* TPdfCanvas::MediaBox() const
{
    return Links().mediaBox;
}

// A MediaBox that is missing, has fewer than four elements or holds something other than a number
// there is left as it is, without an error.
void TPdfCanvas::SetPageWidth(std::int32_t width)
{
    if (TPdfArray* box = MediaBox(); box && box->Count() > 3)
        if (auto* n = PdfCast<TPdfNumber>(box->Item(2)))
            n->SetValue(width);
}

void TPdfCanvas::SetPageHeight(std::int32_t height)
{
    if (TPdfArray* box = MediaBox(); box && box->Count() > 3)
        if (auto* n = PdfCast<TPdfNumber>(box->Item(3)))
            n->SetValue(height);
}

// Falls back to the document's page height when the MediaBox gives no usable number. Without a
// bound page it throws, as the lookup goes through GetPage.
std::int32_t TPdfCanvas::GetPageHeight() const
{
    if (TPdfArray* box = MediaBox())
        if (box->Count() > 3)
            if (auto* n = PdfCast<TPdfNumber>(box->Item(3)))
                return n->Value();
    return doc_->PageHeight();
}

TPdfWriteStream* TPdfCanvas::Out()
{
    return measureOnly_ || !contents_ ? nullptr : &contents_->Data();
}

void TPdfCanvas::WriteString(std::string_view text)
{
    if (TPdfWriteStream* out = Out())
        out->Write(text);
}

// Writes the operands, each followed by a space, then the operator and a line feed. The operator
// must fit the line buffer; those used here have one or two letters.
void TPdfCanvas::Operator(std::initializer_list<float> operands, std::string_view op)
{
    TPdfWriteStream* out = Out();
    if (!out)
        return;
    // The whole line is assembled first and appended once.
    char line[kMaxRealLength * 6 + 16];
    std::size_t n = 0;
    for (float value : operands) {
        // Room for the operator and the line feed is counted along with each number, so the buffer
        // is emptied early only for long operand lists. The six numbers of ConcatMatrix need at
        // most 6 * (kMaxRealLength + 1) + 3 characters and go out in one piece.
        if (n + kMaxRealLength + 1 + op.size() + 1 > sizeof line) {
            out->Write(line, n);
            n = 0;
        }
        n += FormatRealInto(value, line + n);
        line[n++] = ' ';
    }
    if (n + op.size() + 1 > sizeof line) {
        out->Write(line, n);
        n = 0;
    }
    std::memcpy(line + n, op.data(), op.size());
    n += op.size();
    line[n++] = '\n';
    out->Write(line, n);
}

// Saves the viewer's graphics state, not attribute_. Font and spacing changes therefore belong
// outside a q/Q pair: after Q the viewer has the old values again while attribute_ still holds the
// new ones.
void TPdfCanvas::SaveState()
{
    WriteString("q\n");
}
void TPdfCanvas::RestoreState()
{
    WriteString("Q\n");
}

void TPdfCanvas::BeginMarkedContent(std::string_view tag, std::int32_t mcid)
{
    TPdfWriteStream* out = Out();
    if (!out)
        return;
    out->Put('/');
    AppendEscapedName(tag, *out);
    out->Write(" <</MCID ");
    out->WriteInt(mcid);
    out->Write(">> BDC\n");
}

void TPdfCanvas::BeginArtifact(std::string_view type, std::string_view subtype)
{
    TPdfWriteStream* out = Out();
    if (!out)
        return;
    out->Write("/Artifact <</Type /");
    AppendEscapedName(type, *out);
    if (!subtype.empty()) {
        out->Write(" /Subtype /");
        AppendEscapedName(subtype, *out);
    }
    out->Write(">> BDC\n");
}

void TPdfCanvas::EndMarkedContent()
{
    WriteString("EMC\n");
}

void TPdfCanvas::ConcatMatrix(float a, float b, float c, float d, float e, float f)
{
    Operator({a, b, c, d, e, f}, "cm");
}

void TPdfCanvas::SetDash(const std::vector<std::uint8_t>& values, std::uint8_t phase)
{
    TPdfWriteStream* out = Out();
    if (!out)
        return;
    out->Put('[');
    // An empty list or a leading 0 leaves the array empty, which PDF draws as a solid line. The
    // values 3 and 2 with phase 0 give "[3 2 ] 0 d".
    if (!values.empty() && values.front() != 0)
        for (std::uint8_t v : values) {
            out->WriteInt(v);
            out->Put(' ');
        }
    out->Write("] ");
    out->WriteInt(phase);
    out->Write(" d\n");
}

void TPdfCanvas::SetLineWidth(float width)
{
    Operator({width}, "w");
}
void TPdfCanvas::MoveTo(float x, float y)
{
    Operator({x, y}, "m");
}
void TPdfCanvas::LineTo(float x, float y)
{
    Operator({x, y}, "l");
}
void TPdfCanvas::Rectangle(float x, float y, float width, float height)
{
    Operator({x, y, width, height}, "re");
}
void TPdfCanvas::ClosePath()
{
    WriteString("h\n");
}
void TPdfCanvas::NewPath()
{
    WriteString("n\n");
}
void TPdfCanvas::Stroke()
{
    WriteString("S\n");
}
void TPdfCanvas::ClosePathStroke()
{
    WriteString("s\n");
}
void TPdfCanvas::Fill()
{
    WriteString("f\n");
}
void TPdfCanvas::ClosePathFillStroke()
{
    WriteString("b\n");
}
// W only marks the current path as the clip; it takes effect with the next path-painting operator.
// That is why the callers here follow it with NewPath, which ends the path without drawing it.
void TPdfCanvas::Clip()
{
    WriteString("W\n");
}
void TPdfCanvas::BeginText()
{
    WriteString("BT\n");
}
void TPdfCanvas::EndText()
{
    WriteString("ET\n");
}
void TPdfCanvas::MoveTextPosition(float tx, float ty)
{
    Operator({tx, ty}, "Td");
}

namespace {
// "<slash><name> <size> Tf", assembled first and appended once.
void WriteFontAndSize(TPdfWriteStream& out, std::string_view slash, std::string_view name, float size)
{
    char line[64 + kMaxRealLength];
    const std::size_t prefix = slash.size() + name.size();
    if (prefix > 64) {
        out.Write(slash);
        out.Write(name);
    } else {
        // An empty view may have no storage: memcpy must not see its null.
        if (!slash.empty())
            std::memcpy(line, slash.data(), slash.size());
        if (!name.empty())
            std::memcpy(line + slash.size(), name.data(), name.size());
    }
    std::size_t n = prefix > 64 ? 0 : prefix;
    line[n++] = ' ';
    n += FormatRealInto(size, line + n);
    std::copy_n(" Tf\n", 4, line + n);
    out.Write(line, n + 4);
}
}  // namespace

// Writes the Tf line only. The attribute and the page's resources stay as they are, so TextWidth
// goes on measuring with the font and size chosen through SetFont.
void TPdfCanvas::SetFontAndSize(std::string_view name, float size)
{
    if (TPdfWriteStream* out = Out())
        WriteFontAndSize(*out, {}, name, size);
}

void TPdfCanvas::ShowText(std::string_view text)
{
    TPdfWriteStream* out = Out();
    if (!out)
        return;
    // A composite font needs its own codes in the string, so its text passes through EncodeText
    // and is written in hexadecimal, whatever its length.
    if (TPdfFont* font = attribute_->Font(); font && font->Composite()) {
        out->Put('<');
        out->Write(HexOfBytes(font->EncodeText(text)));
        out->Write("> Tj\n");
        return;
    }
    // Bytes written in hexadecimal need no escaping; "AB" would become 4142.
    if (HasMultiByteChar(text)) {
        out->Put('<');
        out->Write(HexOfBytes(text));
        out->Put('>');
    } else if (text.size() <= 256) {
        // The usual label: the whole line assembled first, appended once.
        char line[2 * 256 + 8];
        // Relies on escaping to make at most two characters of each byte: 1 + 512 + 5 = 518 of the
        // 520 in the buffer.
        line[0] = '(';
        std::size_t n = 1 + EscapeLiteralInto(text, line + 1);
        std::copy_n(") Tj\n", 5, line + n);
        out->Write(line, n + 5);
        return;
    } else {
        out->Put('(');
        AppendEscapedLiteral(text, *out);
        out->Put(')');
    }
    out->Write(" Tj\n");
}

void TPdfCanvas::PaintXObject(std::string_view name)
{
    TPdfWriteStream* out = Out();
    if (!out)
        return;
    // Escaped like the resource key it refers to.
    out->Put('/');
    AppendEscapedName(name, *out);
    out->Write(" Do\n");
}

void TPdfCanvas::Color(TColor color, std::string_view op)
{
    if (color < 0)
        color = 0;  // system colours (top bit set) are not resolved: black
    // PDF wants each component from 0 to 1: 255 becomes 1 and 51 becomes 0.2.
    Operator({static_cast<float>(RedOf(color) / 255.0), static_cast<float>(GreenOf(color) / 255.0),
              static_cast<float>(BlueOf(color) / 255.0)},
             op);
}

void TPdfCanvas::SetRGBFillColor(TColor color)
{
    Color(color, "rg");
}
void TPdfCanvas::SetRGBStrokeColor(TColor color)
{
    Color(color, "RG");
}

void TPdfCanvas::SetCharSpace(float value)
{
    if (value == attribute_->CharSpace())
        return;
    // The attribute comes first because it throws for a value out of range, and then no operator
    // has been written.
    attribute_->SetCharSpace(value);
    if (page_)
        Operator({value}, "Tc");
}

void TPdfCanvas::SetWordSpace(float value)
{
    if (value == attribute_->WordSpace())
        return;
    attribute_->SetWordSpace(value);
    if (page_)
        Operator({value}, "Tw");
}

void TPdfCanvas::SetFont(const std::string& name, float size)
{
    // Most labels ask again for the font they already have: the document's
    // answer is kept while the selected font is still the one it gave.
    TPdfFont* current = attribute_->Font();
    // The name alone is not enough: a font set through Attribute() may bear the same name without
    // being the one the document answers with.
    TPdfFont* font =
        current && current == resolvedFont_ && current->Name() == name ? current : doc_->GetFont(name);
    resolvedFont_ = font;
    if (font == current && size == attribute_->FontSize())
        return;
    if (page_) {
        // GetFont throws for a name it cannot make; it never returns null.
        // NOLINTNEXTLINE(clang-analyzer-core.CallAndMessage)
        const std::string& resource = font->ResourceName();
        TPdfDictionary* fonts = Links().fonts;
        ListedFont* listed = nullptr;
        if (fonts) {
            // The fonts already listed on this page are known while the Font
            // dictionary is unchanged; each font is looked up there once.
            if (fonts != listedIn_ || fonts->Revision() != listedRevision_)
                listedFonts_.clear();
            for (ListedFont& f : listedFonts_)
                if (f.font == font && f.resource == resource)
                    listed = &f;
            if (!listed) {
                // An entry already listed under the resource name is kept, so the dictionary
                // changes only for a font new to the page.
                if (!fonts->Find(resource))
                    fonts->Add(resource, font->Dictionary());
                // The size -1 and the empty line mark that no Tf line has been made yet.
                listed = &listedFonts_.emplace_back(ListedFont{font, resource, -1, {}});
            }
            listedIn_ = fonts;
            // Read after the Add above, so that the canvas's own entry is not taken for an outside
            // change that would empty the list at the next call.
            listedRevision_ = fonts->Revision();
        }
        // While only measuring, the font is still listed and selected, but no Tf line is written.
        if (TPdfWriteStream* out = Out()) {
            if (!listed) {
                WriteFontAndSize(*out, "/", resource, size);
            } else {
                // The Tf line of a font at a size is the same every time.
                if (listed->size != size || listed->line.empty()) {
                    TPdfWriteStream line;
                    WriteFontAndSize(line, "/", resource, size);
                    listed->line = line.Bytes();
                    listed->size = size;
                }
                out->Write(listed->line);
            }
        }
    }
    attribute_->SetFont(font);
    attribute_->SetFontSize(size);
}

// Places the baseline 0.85 of the font size below the top edge. In a box from 100 to 200, text
// 40.5 wide starts at 160 when aligned right (100 - 40) and at 130 when centred (29.75 rounds to
// 30). Text wider than the box gets a negative offset and begins left of it. Other alignment
// values mean left.
void TPdfCanvas::TextRect(const TPdfBox& rect, std::string_view text, int alignment, bool clipping)
{
    const float w = TextWidth(text);
    const double width = static_cast<double>(rect.Right) - rect.Left;
    double offset = 0;
    if (alignment == 1)
        offset = width - RoundHalfEven(w);
    else if (alignment == 2)
        offset = RoundHalfEven((width - w) / 2);
    // The clip path has to be finished before BeginText, since PDF allows no path operators inside
    // a text object; it lasts until the Q at the end.
    if (clipping) {
        SaveState();
        MoveTo(rect.Left, rect.Top);
        LineTo(rect.Left, rect.Bottom);
        LineTo(rect.Right, rect.Bottom);
        LineTo(rect.Right, rect.Top);
        ClosePath();
        Clip();
        NewPath();
    }
    BeginText();
    // BT resets the text position to the origin, so this relative move acts as an absolute one.
    MoveTextPosition(static_cast<float>(rect.Left + offset),
                     static_cast<float>(rect.Top - 0.85 * attribute_->FontSize()));
    ShowText(text);
    EndText();
    if (clipping)
        RestoreState();
}

// `failure` is a format with one %s for the name. The callers look the XObject up before
// SaveState, so an unknown name throws before anything is written. Without a bound page only the
// lookup takes place.
TPdfXObject* TPdfCanvas::UseXObject(const std::string& name, const char* failure)
{
    TPdfXObject* xobject = doc_->FindXObject(name);
    if (!xobject)
        throw EPdfInvalidValue(FormatMessage(failure, name));
    if (page_)
        if (TPdfDictionary* resources = Links().xobjects)
            if (!resources->Find(name))
                resources->Add(name, xobject);
    return xobject;
}

namespace {
// The content stream uses the XObject's own Name entry, while UseXObject lists it under the name
// asked for; the two must agree for a viewer to find it.
std::string_view XObjectName(const TPdfXObject& xobject)
{
    const TPdfName* name = xobject.Attributes().FindName("Name");
    return name ? std::string_view(name->Value()) : std::string_view();
}
}  // namespace

void TPdfCanvas::DrawXObject(float x, float y, float width, float height, const std::string& name)
{
    TPdfXObject* xobject = UseXObject(name, "DrawXObject --XObject not found: %s");
    SaveState();
    // An image fills the unit square, which this matrix stretches and moves: with width 200,
    // height 100 and position 50, 60 the corner (1, 1) lands on (250, 160).
    ConcatMatrix(width, 0, 0, height, x, y);
    PaintXObject(XObjectName(*xobject));
    RestoreState();
}

void TPdfCanvas::DrawXObjectEx(float x, float y, float width, float height, float clipX, float clipY,
                               float clipWidth, float clipHeight, const std::string& name)
{
    TPdfXObject* xobject = UseXObject(name, "DrawXObjectEx --XObject not found: %s");
    SaveState();
    // The clip rectangle is in page coordinates, so it must come before ConcatMatrix, which would
    // scale and shift it too.
    Rectangle(clipX, clipY, clipWidth, clipHeight);
    Clip();
    NewPath();
    ConcatMatrix(width, 0, 0, height, x, y);
    PaintXObject(XObjectName(*xobject));
    RestoreState();
}
