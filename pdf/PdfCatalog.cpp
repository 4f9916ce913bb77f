#include "pdf/PdfCatalog.h"

#include "pdf/PdfOutlines.h"
#include "pdf/PdfStructure.h"

namespace {

constexpr const char* kPageLayoutNames[] = {"SinglePage", "OneColumn", "TwoColumnLeft", "TwoColumnRight"};
constexpr const char* kPageModeNames[] = {"UseNone", "UseOutlines", "UseThumbs", "FullScreen"};
constexpr const char* kViewerPreferenceNames[] = {"HideToolbar", "HideMenubar",  "HideWindowUI",
                                                  "FitWindow",   "CenterWindow", "DisplayDocTitle"};

}  // namespace

const char* PageLayoutName(TPdfPageLayout layout)
{
    return kPageLayoutNames[layout];
}
const char* PageModeName(TPdfPageMode mode)
{
    return kPageModeNames[mode];
}
const char* ViewerPreferenceName(TPdfViewerPreference preference)
{
    return kViewerPreferenceNames[preference];
}

// --- TPdfInfo ---

void TPdfInfo::SetText(const char* key, const std::string& text)
{
    Dictionary()->Add(key, std::make_unique<TPdfText>(text));
}

void TPdfInfo::SetAuthor(const std::string& text)
{
    SetText("Author", text);
}
void TPdfInfo::SetCreationDate(TDateTime date)
{
    SetText("CreationDate", DateString(date));
}
void TPdfInfo::SetModDate(TDateTime date)
{
    SetText("ModDate", DateString(date));
}
void TPdfInfo::SetCreator(const std::string& text)
{
    SetText("Creator", text);
}
void TPdfInfo::SetTitle(const std::string& text)
{
    SetText("Title", text);
}
void TPdfInfo::SetSubject(const std::string& text)
{
    SetText("Subject", text);
}
void TPdfInfo::SetKeywords(const std::string& text)
{
    SetText("Keywords", text);
}
void TPdfInfo::SetTitleText(std::string_view utf8)
{
    Dictionary()->Add("Title", MakeTextString(utf8));
}

// --- TPdfCatalog ---

TPdfCatalog::TPdfCatalog() = default;
// Defined here because the header only declares TPdfDest, and destroying openAction_ needs the
// complete type.
TPdfCatalog::~TPdfCatalog() = default;

// Changes the value of a name already there, so that its entry stays where it is in the
// dictionary.
void TPdfCatalog::SetNameInPlace(TPdfDictionary& dictionary, const char* key, const char* name)
{
    if (TPdfName* existing = dictionary.FindName(key))
        existing->SetValue(name);
    else
        dictionary.Add(key, std::make_unique<TPdfName>(name));
}

void TPdfCatalog::SetPageLayout(TPdfPageLayout layout)
{
    SetNameInPlace(*Dictionary(), "PageLayout", PageLayoutName(layout));
}

void TPdfCatalog::SetPageMode(TPdfPageMode mode)
{
    SetNameInPlace(*Dictionary(), "PageMode", PageModeName(mode));
}

TPdfDictionary* TPdfCatalog::ViewerPreferences(bool create)
{
    TPdfDictionary* preferences = Dictionary()->FindDictionary("ViewerPreferences");
    if (!preferences && create)
        preferences = Dictionary()->Add("ViewerPreferences",
                                        std::make_unique<TPdfDictionary>(Dictionary()->ObjectMgr()));
    return preferences;
}

void TPdfCatalog::SetNonFullScreenPageMode(TPdfPageMode mode)
{
    TPdfDictionary* preferences = ViewerPreferences(true);
    // UseNone is what PDF assumes without the entry, and FullScreen is no valid value for it, so
    // both remove it.
    if (mode == pmUseNone || mode == pmFullScreen)
        preferences->Remove("NonFullScreenPageMode");
    else
        SetNameInPlace(*preferences, "NonFullScreenPageMode", PageModeName(mode));
}

void TPdfCatalog::SetViewerPreference(TPdfViewerPreferences preferences)
{
    TPdfDictionary* dictionary = ViewerPreferences(!preferences.Empty());
    if (!dictionary)
        return;
    for (TPdfViewerPreference v :
         {vpHideToolbar, vpHideMenubar, vpHideWindowUI, vpFitWindow, vpCenterWindow, vpDisplayDocTitle}) {
        if (preferences.Contains(v))
            dictionary->Add(ViewerPreferenceName(v), std::make_unique<TPdfBoolean>(true));
        else
            dictionary->Remove(ViewerPreferenceName(v));
    }
}

void TPdfCatalog::SetLang(const std::string& language)
{
    if (language.empty())
        Dictionary()->Remove("Lang");
    else
        Dictionary()->Add("Lang", std::make_unique<TPdfText>(language));
}

void TPdfCatalog::SetPagesNode(TPdfDictionary* dictionary)
{
    if (TypeOf(dictionary) == "Pages")
        Dictionary()->Add("Pages", dictionary);
}

// Replaces and frees the earlier destination; null clears it. The dictionary keeps its old entry
// until WriteOpenAction is called.
void TPdfCatalog::SetOpenAction(std::unique_ptr<TPdfDest> destination)
{
    openAction_ = std::move(destination);
}

void TPdfCatalog::WriteOpenAction()
{
    if (openAction_)
        Dictionary()->Add("OpenAction", openAction_->AsArray());
    else
        Dictionary()->Remove("OpenAction");
}
