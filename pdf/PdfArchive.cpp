#include "pdf/PdfArchive.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include "pdf/PdfStructure.h"
#include "pdf/PdfTypes.h"
#include "pdf/PdfXref.h"
#include "platform/Cp1252.h"
#include "platform/DateTime.h"

namespace {

bool IsDigits(const std::string& text, std::size_t from, std::size_t count)
{
    // Makes the indexing below valid; a text too short is simply not digits.
    if (text.size() < from + count)
        return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// True for "D:" and 14 digits, as in D:20251215103000. What follows the 16 characters is left to
// the caller, and the digits are not checked against the calendar.
bool IsPlainDate(const std::string& date)
{
    return date.size() >= 16 && date.compare(0, 2, "D:") == 0 && IsDigits(date, 2, 14);
}

// Works byte by byte, which is sound for UTF-8: the bytes of its longer sequences are all above
// ASCII and cannot be taken for one of the four characters.
std::string XmlEscaped(std::string_view text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

// An information text as UTF-8 ("" when absent).
std::string InfoText(const TPdfDictionary& info, std::string_view key)
{
    return TextStringValue(info.Find(key));
}

// The description that PDF/A asks for of a schema outside its own list:
// PDF/UA's identification.
constexpr const char* kUaSchema =
    "<rdf:Description rdf:about=\"\"\n"
    "  xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\"\n"
    "  xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\"\n"
    "  xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\">\n"
    "<pdfaExtension:schemas><rdf:Bag><rdf:li rdf:parseType=\"Resource\">\n"
    "<pdfaSchema:schema>PDF/UA Universal Accessibility Schema</pdfaSchema:schema>\n"
    "<pdfaSchema:namespaceURI>http://www.aiim.org/pdfua/ns/id/</pdfaSchema:namespaceURI>\n"
    "<pdfaSchema:prefix>pdfuaid</pdfaSchema:prefix>\n"
    "<pdfaSchema:property><rdf:Seq><rdf:li rdf:parseType=\"Resource\">\n"
    "<pdfaProperty:name>part</pdfaProperty:name>\n"
    "<pdfaProperty:valueType>Integer</pdfaProperty:valueType>\n"
    "<pdfaProperty:category>internal</pdfaProperty:category>\n"
    "<pdfaProperty:description>Part of ISO 14289 the document conforms to</pdfaProperty:description>\n"
    "</rdf:li></rdf:Seq></pdfaSchema:property>\n"
    "</rdf:li></rdf:Bag></pdfaExtension:schemas>\n"
    "</rdf:Description>\n";

std::string Metadata(const TPdfDictionary& info, TPdfArchiveLevel level)
{
    const std::string title = InfoText(info, "Title");
    const std::string author = InfoText(info, "Author");
    const std::string subject = InfoText(info, "Subject");
    const std::string keywords = InfoText(info, "Keywords");
    const std::string creator = InfoText(info, "Creator");
    const std::string producer = InfoText(info, "Producer");
    const std::string created = XmpDate(InfoText(info, "CreationDate"));
    const std::string modified = XmpDate(InfoText(info, "ModDate"));

    std::string xmp =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "<rdf:Description rdf:about=\"\"\n"
        "  xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\"\n"
        "  xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"\n"
        "  xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"\n"
        "  xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
    if (level == paLevelA)
        xmp += "\n  xmlns:pdfuaid=\"http://www.aiim.org/pdfua/ns/id/\"";
    xmp += ">\n<pdfaid:part>2</pdfaid:part>\n";
    xmp += level == paLevelA ? "<pdfaid:conformance>A</pdfaid:conformance>\n<pdfuaid:part>1</pdfuaid:part>\n"
                             : "<pdfaid:conformance>B</pdfaid:conformance>\n";
    if (!producer.empty())
        xmp += "<pdf:Producer>" + XmlEscaped(producer) + "</pdf:Producer>\n";
    if (!keywords.empty())
        xmp += "<pdf:Keywords>" + XmlEscaped(keywords) + "</pdf:Keywords>\n";
    if (!creator.empty())
        xmp += "<xmp:CreatorTool>" + XmlEscaped(creator) + "</xmp:CreatorTool>\n";
    if (!created.empty())
        xmp += "<xmp:CreateDate>" + created + "</xmp:CreateDate>\n";
    if (!modified.empty())
        xmp += "<xmp:ModifyDate>" + modified + "</xmp:ModifyDate>\n";
    if (!title.empty())
        xmp += "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscaped(title) +
               "</rdf:li></rdf:Alt></dc:title>\n";
    if (!author.empty())
        xmp += "<dc:creator><rdf:Seq><rdf:li>" + XmlEscaped(author) + "</rdf:li></rdf:Seq></dc:creator>\n";
    if (!subject.empty())
        xmp += "<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscaped(subject) +
               "</rdf:li></rdf:Alt></dc:description>\n";
    xmp += "</rdf:Description>\n";
    if (level == paLevelA)
        xmp += kUaSchema;
    xmp += "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
    return xmp;
}

std::string ReadProfile()
{
    std::ifstream in(kSrgbProfilePath, std::ios::binary);
    std::string bytes;
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // One test covers a file that did not open, which leaves bytes empty, and one too short.
    // Throwing here stops the archival parts from being finished without a colour profile.
    if (bytes.size() < 128)
        throw EPdfInvalidOperation(std::string("SaveToStream --colour profile not found: ") +
                                   kSrgbProfilePath);
    return bytes;
}

void AddOutputIntent(TPdfXref* xref, TPdfDictionary& catalog)
{
    // An intent already in the catalog is kept, so a second call neither reads the profile again
    // nor adds another copy.
    if (catalog.Find("OutputIntents"))
        return;
    // The xref receives the stream, and the pointer it returns is used to fill it and to name it
    // in the intent below.
    TPdfStream* profile = xref->AddObject(std::make_unique<TPdfStream>(xref));
    // N is the number of colour components of the profile, 3 for RGB.
    profile->Attributes().Add("N", std::make_unique<TPdfNumber>(3));
    profile->Data().Write(ReadProfile());
    auto intent = std::make_unique<TPdfDictionary>(xref);
    intent->Add("Type", std::make_unique<TPdfName>("OutputIntent"));
    // This subtype is the one for every part of PDF/A, part 2 included, despite its final 1.
    intent->Add("S", std::make_unique<TPdfName>("GTS_PDFA1"));
    intent->Add("OutputConditionIdentifier", std::make_unique<TPdfText>("sRGB IEC61966-2.1"));
    intent->Add("Info", std::make_unique<TPdfText>("sRGB IEC61966-2.1"));
    intent->Add("DestOutputProfile", profile);
    auto intents = std::make_unique<TPdfArray>(xref);
    intents->Add(std::move(intent));
    catalog.Add("OutputIntents", std::move(intents));
}

// Two FNV-1a hashes with different starts: 16 bytes that change with any
// byte of what they are made from.
std::string DocumentId(std::string_view data)
{
    // Unsigned 64-bit arithmetic wraps by definition, which the hashes rely on. The same data
    // gives the same identifier on each run, as neither time nor chance enters.
    std::uint64_t a = 14695981039346656037ULL, b = 0x84222325CBF29CE4ULL;
    for (char c : data) {
        a = (a ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        b = (b ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL + 0x9E37;
    }
    char hex[40];
    // Zero padding keeps each half at 16 digits, so the text is 32 digits however small a hash is,
    // and fits the buffer with its end.
    std::snprintf(hex, sizeof hex, "%016llX%016llX", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return "<" + std::string(hex) + ">";
}

}  // namespace

std::string WithTimeZone(const std::string& date, long offsetSeconds)
{
    // Only a date of exactly 16 characters gets a zone. One that already has it comes back
    // unchanged, so repeated calls do not pile zones up.
    if (!IsPlainDate(date) || date.size() != 16)
        return date;
    if (offsetSeconds == 0)
        return date + "Z";
    // The sign is taken off before dividing and written apart. -12600 seconds give 210 minutes and
    // "-03'30'"; 3600 give "+01'00'".
    const long minutes = (offsetSeconds < 0 ? -offsetSeconds : offsetSeconds) / 60;
    char zone[48];
    std::snprintf(zone, sizeof zone, "%c%02ld'%02ld'", offsetSeconds < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return date + zone;
}

// Rewrites a PDF date in the XMP form: D:20251215103000+01'00' becomes 2025-12-15T10:30:00+01:00.
// The substr calls rely on the 16 characters IsPlainDate has checked.
std::string XmpDate(const std::string& date)
{
    if (!IsPlainDate(date))
        return {};
    std::string xmp = date.substr(2, 4) + "-" + date.substr(6, 2) + "-" + date.substr(8, 2) + "T" +
                      date.substr(10, 2) + ":" + date.substr(12, 2) + ":" + date.substr(14, 2);
    const std::string zone = date.substr(16);
    if (zone == "Z")
        return xmp + "Z";
    // +HH'mm'
    if (zone.size() >= 6 && (zone[0] == '+' || zone[0] == '-') && IsDigits(zone, 1, 2) && zone[3] == '\'' &&
        IsDigits(zone, 4, 2))
        return xmp + zone.substr(0, 3) + ":" + zone.substr(4, 2);
    // A date without a zone is still valid and stays without one. A zone in another form gives an
    // empty text, so the metadata omits the date instead of stating a doubtful one.
    return zone.empty() ? xmp : std::string();
}

void AddArchivalParts(TPdfXref* xref, TPdfDictionary& info, TPdfDictionary& catalog, TPdfDictionary& trailer,
                      std::string_view identity, TPdfArchiveLevel level)
{
    // An empty text says nothing, and the metadata could not agree with
    // it (XMP has no empty title): it goes.
    for (const char* key : {"Title", "Author", "Subject", "Keywords", "Creator", "Producer"})
        if (info.Find(key) && InfoText(info, key).empty())
            info.Remove(key);
    // The offset of the moment the dates were written at.
    const long offset = WritingTime().OffsetSeconds;
    for (const char* key : {"CreationDate", "ModDate"})
        if (const TPdfText* date = info.FindText(key))
            info.Add(key, std::make_unique<TPdfText>(WithTimeZone(date->Value(), offset)));

    auto* metadata = PdfCast<TPdfStream>(catalog.Find("Metadata"));
    if (!metadata) {
        metadata = xref->AddObject(std::make_unique<TPdfStream>(xref));
        metadata->Attributes().Add("Type", std::make_unique<TPdfName>("Metadata"));
        metadata->Attributes().Add("Subtype", std::make_unique<TPdfName>("XML"));
        // The metadata stays readable as plain text: no filter at all.
        metadata->Attributes().Remove("Filter");
        catalog.Add("Metadata", metadata);
    }
    const std::string xmp = Metadata(info, level);
    metadata->Data().Clear();
    metadata->Data().Write(xmp);
    AddOutputIntent(xref, catalog);

    const std::string id = DocumentId(xmp + std::string(identity));
    auto ids = std::make_unique<TPdfArray>(xref);
    for (int i = 0; i < 2; ++i) {
        auto part = std::make_unique<TPdfBinary>();
        part->Data().Write(id);
        ids->Add(std::move(part));
    }
    trailer.Add("ID", std::move(ids));
}
