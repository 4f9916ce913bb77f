#pragma once
// Wrappers that turn document settings into dictionary entries: the
// information dictionary and the catalog (their base TPdfDictionaryWrapper is
// in pdf/PdfWrapper.h).

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "pdf/PdfTypes.h"
#include "pdf/PdfWrapper.h"
#include "platform/DateTime.h"

enum TPdfPageLayout { plSinglePage, plOneColumn, plTwoColumnLeft, plTwoColumnRight };
enum TPdfPageMode { pmUseNone, pmUseOutlines, pmUseThumbs, pmFullScreen };
// vpDisplayDocTitle: the viewer's title bar shows the document's Title
// instead of the file's name.
enum TPdfViewerPreference {
    vpHideToolbar,
    vpHideMenubar,
    vpHideWindowUI,
    vpFitWindow,
    vpCenterWindow,
    vpDisplayDocTitle
};
enum TPdfCompressionMethod { cmNone };

// The PDF names of the enumeration values, by ordinal.
const char* PageLayoutName(TPdfPageLayout layout);
const char* PageModeName(TPdfPageMode mode);
const char* ViewerPreferenceName(TPdfViewerPreference preference);

// A set of viewer preferences, value i in bit i.
class TPdfViewerPreferences {
public:
    constexpr TPdfViewerPreferences() = default;
    constexpr TPdfViewerPreferences(std::initializer_list<TPdfViewerPreference> values)
    {
        for (TPdfViewerPreference v : values)
            bits_ = static_cast<std::uint8_t>(bits_ | (1u << v));
    }
    constexpr bool Contains(TPdfViewerPreference v) const { return (bits_ >> v) & 1u; }
    constexpr void Include(TPdfViewerPreference v) { bits_ = static_cast<std::uint8_t>(bits_ | (1u << v)); }
    constexpr void Exclude(TPdfViewerPreference v) { bits_ = static_cast<std::uint8_t>(bits_ & ~(1u << v)); }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr std::uint8_t Bits() const { return bits_; }
    constexpr bool operator==(const TPdfViewerPreferences&) const = default;

private:
    std::uint8_t bits_ = 0;
};

// The information dictionary. Each setter replaces an earlier value and
// moves its key to the end. The dates are the local time of the call.
class TPdfInfo : public TPdfDictionaryWrapper {
public:
    void SetAuthor(const std::string& text);
    void SetCreationDate(TDateTime date);
    void SetModDate(TDateTime date);
    void SetCreator(const std::string& text);
    void SetTitle(const std::string& text);
    void SetSubject(const std::string& text);
    void SetKeywords(const std::string& text);
    // The title as a text string of UTF-8 text (MakeTextString,
    // pdf/PdfStructure.h), for a title that Windows-1252 may not hold.
    void SetTitleText(std::string_view utf8);

private:
    void SetText(const char* key, const std::string& text);
};

class TPdfDest;

// The catalog: page tree, page mode and layout, viewer preferences and the
// destination a viewer opens first.
class TPdfCatalog : public TPdfDictionaryWrapper {
public:
    TPdfCatalog();
    ~TPdfCatalog() override;

    void SetPageLayout(TPdfPageLayout layout);
    void SetPageMode(TPdfPageMode mode);
    void SetNonFullScreenPageMode(TPdfPageMode mode);
    void SetViewerPreference(TPdfViewerPreferences preferences);
    // The natural language of the document's texts ("fr-FR"); "" removes it.
    void SetLang(const std::string& language);
    // Ignored unless the dictionary's Type is Pages.
    void SetPagesNode(TPdfDictionary* dictionary);

    TPdfDest* OpenAction() const { return openAction_.get(); }
    void SetOpenAction(std::unique_ptr<TPdfDest> destination);
    // Adds "OpenAction" for the current destination, or removes it.
    void WriteOpenAction();

private:
    void SetNameInPlace(TPdfDictionary& dictionary, const char* key, const char* name);
    TPdfDictionary* ViewerPreferences(bool create);

    std::unique_ptr<TPdfDest> openAction_;
};
