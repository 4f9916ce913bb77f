#include "app/sheet/SheetText.h"

#include <algorithm>

#include <QList>
#include <QStringDecoder>

#include "app/sheet/AnsiText.h"
#include "pdf/PdfFontFace.h"
#include "report/PRItems.h"

namespace {

struct TRange {
    char32_t First, Last;
};

// Scripts whose letters change shape with their neighbours or are
// reordered, and combining marks that NFC left alone: the sheet places one
// glyph after the other and would print them wrong.
constexpr TRange kShapedRanges[] = {
    {0x0300, 0x036F},  // combining diacritical marks
    {0x0483, 0x0489},  // Cyrillic combining marks
    {0x0590, 0x08FF},  // Hebrew, Arabic, Syriac, Thaana, N'Ko, Samaritan, Mandaic
    {0x0900, 0x0DFF},  // Devanagari to Sinhala
    {0x0E00, 0x0FFF},  // Thai, Lao, Tibetan
    {0x1000, 0x109F},  // Myanmar
    {0x1780, 0x18AF},  // Khmer, Mongolian
    {0x1AB0, 0x1AFF},  // combining marks, extended
    {0x1DC0, 0x1DFF},  // combining marks, supplement
    {0x200C, 0x200F},  // joiners and direction marks
    {0x202A, 0x202E},  // direction embeddings
    {0x20D0, 0x20FF},  // combining marks for symbols
    {0xFB1D, 0xFDFF},  // Hebrew and Arabic presentation forms
    {0xFE20, 0xFE2F},  // combining half marks
    {0xFE70, 0xFEFF},  // Arabic presentation forms
};

bool NeedsShaping(char32_t c)
{
    for (const TRange& range : kShapedRanges)
        if (c >= range.First && c <= range.Last)
            return true;
    return false;
}

// A face that is missing or damaged holds no character, but that is no
// fault of the text: the sheet's font check says what is wrong
// (app/sheet/SheetFonts.h) when the sheet is written.
bool EveryFaceHas(char32_t c)
{
    for (TPdfFaceStyle style : {fsRegular, fsBold}) {
        const TPdfFontFace* face = SansFace(style);
        if (face && face->GlyphOf(c) == 0)
            return false;
    }
    return true;
}

bool FitsWindows1252(std::string_view utf8)
{
    // Most texts are ASCII, which Windows-1252 holds as it is.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return true;
    return cp1252::ToUtf8(cp1252::FromUtf8(utf8)) == utf8;
}

}  // namespace

bool IsValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(decoder(bytes));
    return !decoder.hasError();
}

QString NfcText(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

std::string SheetUtf8(const QString& text)
{
    return NfcText(text).toStdString();
}

QString UnshowableCharacter(const QString& field, const QString& text)
{
    const QString nfc = NfcText(text);
    if (FitsWindows1252(nfc.toStdString()))
        return {};
    for (const char32_t c : nfc.toUcs4()) {
        const QString shown = QString::fromUcs4(&c, 1);
        const QString code =
            QStringLiteral("U+%1").arg(static_cast<unsigned>(c), 4, 16, QLatin1Char('0')).toUpper();
        if (NeedsShaping(c))
            return QStringLiteral(
                       "%1 : le caractère « %2 » (%3) demande une mise en forme des lettres "
                       "(écriture arabe, hébraïque, indienne...) que la fiche ne sait pas faire.")
                .arg(field, shown, code);
        if (!EveryFaceHas(c))
            return QStringLiteral(
                       "%1 : le caractère « %2 » (%3) n'est pas dans la police de la fiche "
                       "(Liberation Sans) : la fiche ne peut pas l'imprimer.")
                .arg(field, shown, code);
    }
    return {};
}

void CheckSheetText(const QString& field, const QString& text)
{
    const QString problem = UnshowableCharacter(field, text);
    if (!problem.isEmpty())
        throw ETextRefused(problem);
}

bool PrintsEmbedded(std::string_view utf8)
{
    return !FitsWindows1252(utf8);
}

void SetLabelText(TPRLabel& label, std::string_view utf8)
{
    if (FitsWindows1252(utf8)) {
        label.SetFontName(fnArial);
        label.SetCaption(cp1252::FromUtf8(utf8));
        return;
    }
    CheckSheetText(QString::fromStdString(label.Name()),
                   QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    label.SetFontName(fnEmbeddedSans);
    label.SetCaption(std::string(utf8));
}
