#pragma once
// What makes a document PDF/A-2b (ISO 19005-2, level B), added when an
// archival document is saved: XMP metadata agreeing with the information
// dictionary and naming the conformance, an sRGB output intent, dates with
// their time zone and a document ID. That every font is embedded is the
// caller's part (the document's embedded default font, embedded fonts for
// every text). A tagged archival document claims level A and PDF/UA-1 in
// its metadata; its structure, language and title are the document's part
// (pdf/PdfStructure.h).

#include <string>
#include <string_view>

class TPdfDictionary;
class TPdfXref;

// The header of an archival file: version 1.7, one end of line, and a
// comment of four bytes above 127 that marks the file as binary.
inline constexpr std::string_view kArchivalHeader = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";

// Debian's icc-profiles-free.
inline constexpr const char* kSrgbProfilePath = "/usr/share/color/icc/sRGB.icc";

// The conformance an archival document claims: PDF/A-2b, or PDF/A-2a with
// PDF/UA-1 for a tagged one.
enum TPdfArchiveLevel { paLevelB, paLevelA };

// Adds or brings up to date the archival parts of an open document, whose
// objects `xref` owns; called by SaveToStream once the modification date is
// set. The document ID is made from the metadata and `identity` (bytes that
// differ between documents: the page contents, the fonts). Without the
// colour profile: EPdfInvalidOperation "SaveToStream --colour profile not
// found: " and the path.
void AddArchivalParts(TPdfXref* xref, TPdfDictionary& info, TPdfDictionary& catalog, TPdfDictionary& trailer,
                      std::string_view identity, TPdfArchiveLevel level = paLevelB);

// "D:YYYYMMDDHHmmSS" with the local time zone of the moment appended
// ("D:20251215103000+01'00'"); a text that has a zone already, or is no
// such date, is returned as it is.
std::string WithTimeZone(const std::string& date, long offsetSeconds);
// The XMP form of such a date: "2025-12-15T10:30:00+01:00"; "" for a text
// that is no such date.
std::string XmpDate(const std::string& date);
