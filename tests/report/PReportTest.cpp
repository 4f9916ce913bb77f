// The report driver: its settings and their refusals while a document is
// open, the document it opens, printing pages, saving and discarding.

#include <gtest/gtest.h>

#include <functional>

#include "ReportTestSupport.h"
#include "platform/Exception.h"

using reporttest::MessageOf;
using reporttest::ReadFile;
using reporttest::TempDir;

namespace {

// The value of a text entry "/Key (value)" of the written file.
std::string TextEntry(const std::string& file, const std::string& key)
{
    // The slash before the key and the blank and parenthesis after it make the whole key match,
    // not a part of a longer name.
    const std::string start = "/" + key + " (";
    const auto at = file.find(start);
    if (at == std::string::npos)
        return "<missing>";
    // The value ends at the first closing parenthesis, so a text looked up here must not contain
    // one.
    const auto end = file.find(')', at + start.size());
    return file.substr(at + start.size(), end - at - start.size());
}

TEST(PReport, DefaultsAndSettingsWhileClosed)
{
    const std::string before = DateString(0);
    TPReport report;
    EXPECT_EQ(report.FileName(), "default.pdf");
    EXPECT_EQ(report.Author(), "");
    EXPECT_EQ(report.ModDate(), 0);
    // Dates count in days, so 1 / 86400 is one second and the creation date may lie up to five
    // seconds from now.
    EXPECT_NEAR(report.CreationDate(), Now(), 1.0 / 86400 * 5);
    EXPECT_EQ(report.PageLayout(), plSinglePage);
    EXPECT_EQ(report.PageMode(), pmUseNone);
    EXPECT_EQ(report.NonFullScreenPageMode(), pmUseNone);
    EXPECT_EQ(report.CompressionMethod(), cmNone);
    EXPECT_FALSE(report.UseOutlines());
    EXPECT_TRUE(report.ViewerPreference().Empty());
    EXPECT_FALSE(report.DocumentOpen());
    // The report's canvas object exists from the start, but it has a PDF canvas to draw on only
    // once a document is open.
    EXPECT_EQ(report.Canvas().PdfCanvas(), nullptr);

    report.SetNonFullScreenPageMode(pmUseThumbs);
    EXPECT_EQ(report.NonFullScreenPageMode(), pmUseThumbs);
    // Full screen is no valid answer to what follows full screen, so the setter falls back to
    // pmUseNone. The thumbs set before show that the old value is replaced and not kept.
    report.SetNonFullScreenPageMode(pmFullScreen);
    EXPECT_EQ(report.NonFullScreenPageMode(), pmUseNone);
}

// One row of the table below: a setter call, the exact message it must raise and a check that the
// value is still the default. The checks compare with defaults, so they hold for a report on which
// nothing has been set. For the creation date, which defaults to the present, being above 1 is
// enough.
struct Refusal {
    const char* message;
    std::function<void(TPReport&)> set;
    std::function<bool(const TPReport&)> unchanged;
};

TEST(PReport, EverySettingButFileNameAndCompressionIsRefusedWhileOpen)
{
    // The texts are compared letter by letter and need not match the method's spelling:
    // SetKeywords reports itself as SetKeyWords.
    const std::vector<Refusal> refusals = {
        {"SetAuthor --invalid operation.", [](TPReport& r) { r.SetAuthor("x"); },
         [](const TPReport& r) { return r.Author().empty(); }},
        {"SetCreationDate --invalid operation.", [](TPReport& r) { r.SetCreationDate(1); },
         [](const TPReport& r) { return r.CreationDate() > 1; }},
        {"SetCreator --invalid operation.", [](TPReport& r) { r.SetCreator("x"); },
         [](const TPReport& r) { return r.Creator().empty(); }},
        {"SetKeyWords --invalid operation.", [](TPReport& r) { r.SetKeywords("x"); },
         [](const TPReport& r) { return r.Keywords().empty(); }},
        {"SetModDate --invalid operation.", [](TPReport& r) { r.SetModDate(1); },
         [](const TPReport& r) { return r.ModDate() == 0; }},
        {"SetSubject --invalid operation.", [](TPReport& r) { r.SetSubject("x"); },
         [](const TPReport& r) { return r.Subject().empty(); }},
        {"SetTitle --invalid operation.", [](TPReport& r) { r.SetTitle("x"); },
         [](const TPReport& r) { return r.Title().empty(); }},
        {"SetPageLayout --invalid operation.", [](TPReport& r) { r.SetPageLayout(plOneColumn); },
         [](const TPReport& r) { return r.PageLayout() == plSinglePage; }},
        {"SetPageMode --invalid operation.", [](TPReport& r) { r.SetPageMode(pmUseThumbs); },
         [](const TPReport& r) { return r.PageMode() == pmUseNone; }},
        {"SetNonFullScreenPageMode --invalid operation.",
         [](TPReport& r) { r.SetNonFullScreenPageMode(pmUseThumbs); },
         [](const TPReport& r) { return r.NonFullScreenPageMode() == pmUseNone; }},
        {"SetUseOutlines --invalid operation.", [](TPReport& r) { r.SetUseOutlines(true); },
         [](const TPReport& r) { return !r.UseOutlines(); }},
        {"SetViewerPreference --invalid operation.",
         [](TPReport& r) { r.SetViewerPreference({vpFitWindow}); },
         [](const TPReport& r) { return r.ViewerPreference().Empty(); }},
    };
    TPReport report;
    report.OpenDocument();
    for (const Refusal& r : refusals) {
        // The value is checked after the message, because a setter that stored first and raised
        // afterwards would pass on the message alone.
        EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] { r.set(report); }), r.message);
        EXPECT_TRUE(r.unchanged(report)) << r.message;
    }
    // These two setters are accepted while the document is open; the name is needed only when the
    // file is written.
    report.SetFileName("other.pdf");
    report.SetCompressionMethod(cmNone);
    EXPECT_EQ(report.FileName(), "other.pdf");

    // Closed again, every setting is accepted.
    report.DiscardDocument();
    // The same setter calls now run on the closed report, which shows that the refusal came from
    // the open document and not from the values.
    for (const Refusal& r : refusals)
        EXPECT_NO_THROW(r.set(report)) << r.message;
}

TEST(PReport, OpenDocumentBuildsCatalogAndInformationFromTheSettings)
{
    TPReport report;
    report.SetAuthor("Dr Martin");
    report.SetTitle("Bilan");
    report.SetSubject("Lipides");
    report.SetPageMode(pmUseThumbs);
    report.SetPageLayout(plTwoColumnLeft);
    report.SetNonFullScreenPageMode(pmUseOutlines);
    // Set before opening, since the catalog and information entries checked below are already
    // there after OpenDocument, without a page or a save.
    report.SetViewerPreference({vpHideToolbar, vpCenterWindow});
    report.OpenDocument();

    TPdfDictionary* catalog = report.Document()->GetRoot()->Dictionary();
    EXPECT_EQ(catalog->FindName("PageMode")->Value(), "UseThumbs");
    EXPECT_EQ(catalog->FindName("PageLayout")->Value(), "TwoColumnLeft");
    TPdfDictionary* prefs = catalog->FindDictionary("ViewerPreferences");
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(prefs->FindName("NonFullScreenPageMode")->Value(), "UseOutlines");
    // A chosen preference gets an entry of its own; one that was not chosen, such as FitWindow, is
    // left out and not written as false.
    EXPECT_NE(prefs->Find("HideToolbar"), nullptr);
    EXPECT_NE(prefs->Find("CenterWindow"), nullptr);
    EXPECT_EQ(prefs->Find("FitWindow"), nullptr);

    TPdfDictionary* info = report.Document()->GetInfo()->Dictionary();
    EXPECT_EQ(info->FindText("Author")->Value(), "Dr Martin");
    EXPECT_EQ(info->FindText("Title")->Value(), "Bilan");
    EXPECT_EQ(info->FindText("Subject")->Value(), "Lipides");
}

TEST(PReport, DefaultSettingsWriteNoViewerPreferences)
{
    TPReport report;
    // pmFullScreen is turned into pmUseNone, the default, so this call must not bring a
    // ViewerPreferences entry into being.
    report.SetNonFullScreenPageMode(pmFullScreen);
    report.OpenDocument();
    TPdfDictionary* catalog = report.Document()->GetRoot()->Dictionary();
    EXPECT_EQ(catalog->Find("ViewerPreferences"), nullptr);
    // Page mode and layout differ from the preferences here: they are written even when they hold
    // their defaults.
    EXPECT_EQ(catalog->FindName("PageMode")->Value(), "UseNone");
    EXPECT_EQ(catalog->FindName("PageLayout")->Value(), "SinglePage");
}

TEST(PReport, SavedFileHasAllSevenEntriesAndTheDatesOfOpeningAndWriting)
{
    TempDir dir;
    TPRPage page;
    TPReport report;
    report.SetFileName(dir.File("info.pdf").string());
    // Both dates are set to 2003, yet the file must carry the time of opening as CreationDate and
    // the time of saving as ModDate. The DateString calls around each step give the limits between
    // which these must fall.
    report.SetCreationDate(EncodeDateTime({2003, 5, 1, 10, 0, 0, 0}));
    report.SetModDate(EncodeDateTime({2003, 5, 2, 10, 0, 0, 0}));
    report.SetTitle("Titre d'ouverture");

    const std::string beforeOpen = DateString(0);
    report.OpenDocument();
    const std::string afterOpen = DateString(0);
    EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] { report.SetTitle("Autre"); }),
              "SetTitle --invalid operation.");
    // A page is needed, as saving a document without one is refused.
    report.PrintPage(page);
    const std::string beforeSave = DateString(0);
    report.SaveDocument();
    const std::string afterSave = DateString(0);

    const std::string file = ReadFile(dir.File("info.pdf"));
    // Unset texts must be written as empty entries: TextEntry returns "<missing>" for an absent
    // key, which would fail here.
    for (const char* key : {"Author", "Creator", "Keywords", "Subject"})
        EXPECT_EQ(TextEntry(file, key), "") << key;
    EXPECT_EQ(TextEntry(file, "Title"), "Titre d'ouverture");
    const std::string created = TextEntry(file, "CreationDate");
    const std::string modified = TextEntry(file, "ModDate");
    // Comparing strings works as comparing times, because a PDF date runs from the year down to
    // the second in fixed width.
    EXPECT_GE(created, beforeOpen);
    EXPECT_LE(created, afterOpen);
    EXPECT_GE(modified, beforeSave);
    EXPECT_LE(modified, afterSave);
    EXPECT_FALSE(report.DocumentOpen());
    // Saving closes the document but keeps the report's settings for the next one.
    EXPECT_EQ(report.Title(), "Titre d'ouverture");
}

TEST(PReport, SaveDocumentStates)
{
    TempDir dir;
    TPRPage page;
    TPReport report;
    report.SetFileName(dir.File("states.pdf").string());

    // Never opened.
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { report.SaveDocument(); }), "document is null..");

    // Opened without pages: the writer refuses; the document stays open and
    // nothing is left in the folder.
    report.OpenDocument();
    // A different exception type from the one above: EInvalidOperation means there is no document,
    // EPdfInvalidOperation comes from a document that cannot be written yet.
    EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] { report.SaveDocument(); }), "GetPage --the Page is nil");
    EXPECT_TRUE(report.DocumentOpen());
    EXPECT_TRUE(reporttest::Entries(dir.Path()).empty());

    // A page, then a new name before saving: the new name is used.
    report.PrintPage(page);
    // The name is read when saving and not when opening, so states.pdf must never appear in the
    // folder.
    report.SetFileName(dir.File("renamed.pdf").string());
    report.SaveDocument();
    EXPECT_EQ(reporttest::Entries(dir.Path()), std::vector<std::string>{"renamed.pdf"});
    EXPECT_FALSE(report.DocumentOpen());
    // Saving also detaches the canvas, which would otherwise still point into the closed document.
    EXPECT_EQ(report.Canvas().PdfCanvas(), nullptr);

    // Saved once: closed again.
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { report.SaveDocument(); }), "document is null..");
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { report.PrintPage(page); }),
              "PrintPage --document is null..");
}

TEST(PReport, SecondOpenDocumentDropsTheFirstUnwritten)
{
    TempDir dir;
    TPRPage page;
    TPReport report;
    report.SetFileName(dir.File("second.pdf").string());
    report.OpenDocument();
    report.PrintPage(page);
    report.PrintPage(page);
    // Opening again replaces the document with its two pages and needs no discard first.
    report.OpenDocument();
    EXPECT_TRUE(reporttest::Entries(dir.Path()).empty());
    report.PrintPage(page);
    report.SaveDocument();
    const std::string file = ReadFile(dir.File("second.pdf"));
    // One page shows that the new document was saved. The first document saved by mistake would
    // count 3, its two pages and the one printed after.
    EXPECT_NE(file.find("/Count 1"), std::string::npos);
    EXPECT_EQ(file.find("/Count 2"), std::string::npos);
}

TEST(PReport, OutlineRootHangsOnTheDocumentsOutlineRoot)
{
    TempDir dir;
    TPRPage page;
    TPReport report;
    report.OpenDocument();
    EXPECT_EQ(report.OutlineRoot(), nullptr);
    // The outline setting is refused while a document is open, so this one has to go first.
    report.DiscardDocument();

    report.SetUseOutlines(true);
    report.OpenDocument();
    TPROutlineRoot* handle = report.OutlineRoot();
    ASSERT_NE(handle, nullptr);
    TPdfOutlineRoot* root = report.Document()->GetOutlineRoot();
    // The link runs both ways: the handle knows the document's outline root, and the root carries
    // the handle as its attachment.
    EXPECT_EQ(handle->OutlineRoot(), root);
    EXPECT_EQ(root->Attachment(), handle);
    // Freed by the document (the sanitizer build sees a leak or a double free otherwise).
    report.OpenDocument();
    EXPECT_NE(report.OutlineRoot(), nullptr);

    report.PrintPage(page);
    report.SetFileName(dir.File("outlines.pdf").string());
    report.SaveDocument();
    EXPECT_EQ(report.OutlineRoot(), nullptr);
    const std::string file = ReadFile(dir.File("outlines.pdf"));
    EXPECT_NE(file.find("/Type /Outlines"), std::string::npos);
}

TEST(PReport, DestructionDropsAnOpenDocument)
{
    TempDir dir;
    TPRPage page;
    {
        TPReport report;
        report.SetUseOutlines(true);
        report.SetFileName(dir.File("never.pdf").string());
        report.OpenDocument();
        report.PrintPage(page);
    }
    EXPECT_TRUE(reporttest::Entries(dir.Path()).empty());
}

TEST(PReport, ErrorsWhilePrintingReachTheCallerAndLeaveTheDocumentOpen)
{
    TPRPage page;
    // The handler runs inside PrintPage, so its exception has to pass through the report's own
    // code to get to the caller.
    page.SetOnPrintPage([](TPRPage&, TPRCanvas&) { throw Exception("handler failed"); });
    TPReport report;
    report.OpenDocument();
    EXPECT_EQ(MessageOf<Exception>([&] { report.PrintPage(page); }), "handler failed");
    // The report does not discard by itself after a failure; the caller still has the document and
    // decides what becomes of it.
    EXPECT_TRUE(report.DocumentOpen());
}

TEST(PRCanvas, TextRectTurnsThePageRectangleOver)
{
    // 20 units from the top of a page 1129 high, 19 units tall: top 1109, bottom 1090.
    TPRPage page;
    page.SetHeight(1129);
    TPReport report;
    report.OpenDocument();
    // Printing binds the canvas to a PDF page and its height, which TextRect needs to turn y over.
    report.PrintPage(page);
    TPRCanvas& canvas = report.Canvas();
    ASSERT_EQ(canvas.PdfCanvas(), report.Document()->GetCanvas());
    // The page already holds content from printing, so its length is noted and only what TextRect
    // adds is compared.
    const std::size_t before = reporttest::Content(report).size();
    canvas.TextRect({32, 20, 232, 39}, "Total", taLeftJustify, true);
    // The rectangle's corners become the clip path, with 1129 - 20 = 1109 and 1129 - 39 = 1090. q
    // and Q enclose it, so the clipping ends with this text and does not cut what is drawn later.
    EXPECT_EQ(reporttest::Content(report).substr(before),
              "q\n32 1109 m\n32 1090 l\n232 1090 l\n232 1109 l\nh\nW\nn\n"
              "BT\n32 1100.5 Td\n(Total) Tj\nET\nQ\n");

    // A canvas made outside a report has no PDF canvas, and TextRect must raise an error before it
    // draws.
    TPRCanvas unbound;
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] {
                  unbound.TextRect({0, 0, 1, 1}, "x", taCenter, false);
              }),
              "TextRect --PdfCanvas is null..");
}

}  // namespace
