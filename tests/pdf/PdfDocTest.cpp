/*
 * Checks the PDF writer by comparing the exact bytes it produces, from single objects up to a
 * saved file. Most tests start a document on a TPdfDoc, add pages, fonts, images or outline
 * entries, then read the result back as text, either from one object of the cross-reference table
 * or from the whole saved file. Object numbers are handed out in order of creation, so many
 * expected strings hold fixed numbers and change as soon as the writer creates its objects in
 * another order. Dates are masked before comparison, because they differ from run to run.
 */
#include <gtest/gtest.h>

#include "PdfTestSupport.h"
#include "platform/Cp1252.h"

using pdftest::Content;
using pdftest::MessageOf;
using pdftest::Saved;
using pdftest::Written;

namespace {

// Replaces the digits of every "(D:...)" date by X.
std::string MaskDates(std::string bytes)
{
    // Each digit is overwritten in place, so the length and the offsets of the text stay as they
    // were. Masking stops at the first byte that is not a digit: "(D:20250102030405)" becomes
    // "(D:XXXXXXXXXXXXXX)".
    for (std::size_t at = bytes.find("(D:"); at != std::string::npos; at = bytes.find("(D:", at + 1))
        for (std::size_t i = at + 3; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i)
            bytes[i] = 'X';
    return bytes;
}

// Writes one object as it stands at the moment of the call, with its "n 0 obj" and "endobj" lines.
// The number must exist in the table, since the result of the lookup is used unchecked.
std::string Definition(TPdfDoc& doc, std::int32_t number)
{
    TPdfWriteStream out;
    doc.Xref()->ObjectByNumber(number)->WriteDefinition(out);
    return out.Bytes();
}

// Type and Subtype are both set because AddImage refuses an image that lacks the Subtype. The
// document takes the image over; the returned pointer only refers to it.
TPdfImage* NewImage(TPdfDoc& doc, const std::string& name)
{
    auto image = std::make_unique<TPdfImage>();
    image->Attributes().Add("Type", std::make_unique<TPdfName>("XObject"));
    image->Attributes().Add("Subtype", std::make_unique<TPdfName>("Image"));
    return doc.AddImage(name, std::move(image));
}

TEST(PdfDoc, EveryOperationRefusesWithoutADocument)
{
    TPdfDoc doc;
    // The page size can be read before a document exists and gives the defaults, whereas the calls
    // below that need a document throw.
    EXPECT_FALSE(doc.DocumentOpen());
    EXPECT_EQ(doc.PageWidth(), 596);
    EXPECT_EQ(doc.PageHeight(), 842);
    EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] { doc.GetInfo(); }),
              "GetInfo --this method can not use this state..");
    EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] { doc.GetRoot(); }),
              "GetRoot --this method can not use this state..");
    EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] { doc.GetFont("Arial"); }), "GetFont --document is null.");
    EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] { doc.AddPage(); }), "AddPage --current pages null.");
    EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] { doc.GetCanvas(); }), "GetCanvas --Document is null");
    EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] { doc.GetOutlineRoot(); }),
              "GetOutlineRoot --document is null..");
    TPdfMemoryStream stream;
    EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] { doc.SaveToStream(stream); }),
              "SaveToStream --there is no document to save.");
    // The refusal comes before the first byte is written, so the caller's stream is still empty.
    EXPECT_EQ(stream.Size(), 0);
    // Looking up a name without a document is an ordinary miss, not an error.
    EXPECT_EQ(doc.FindXObject("Logo"), nullptr);
}

TEST(PdfDoc, SavingNeedsAPage)
{
    TPdfDoc doc;
    doc.StartDocument();
    TPdfMemoryStream stream;
    EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] { doc.SaveToStream(stream); }),
              "GetPage --the Page is nil");
    // The same document and stream are used again: the refused save leaves the document usable,
    // and one page is enough to make it savable.
    doc.AddPage();
    EXPECT_NO_THROW(doc.SaveToStream(stream));
}

TEST(PdfDoc, MinimalDocumentMatchesTheReferenceFile)
{
    TPdfDoc doc;
    doc.StartDocument();
    doc.AddPage();
    const std::string saved = Saved(doc);
    const std::string expected =
        pdftest::ReadFile(std::filesystem::path(VALORIX_SOURCE_DIR) / "tests/pdf/data/minimal.pdf");
    // An empty string here means the reference was not read. Stopping now gives a clearer failure
    // than a comparison of the whole file with nothing.
    ASSERT_FALSE(expected.empty());
    // Only the saved side is masked, so the reference file must hold X in place of its date
    // digits.
    EXPECT_EQ(MaskDates(saved), expected);

    // Every offset in the table is the start of its object, startxref that of "xref".
    const std::size_t xref = saved.find("xref\r\n");
    // The first entry starts 11 bytes after "xref": 6 for "xref\r\n" and 5 for the line "0 7\r\n".
    // Entries are 20 bytes long and entry 0 belongs to no object, so object 1 is read at xref +
    // 31. The 11 holds only while the entry count has one digit.
    for (int n = 1; n <= 6; ++n) {
        const std::string line = saved.substr(xref + 11 + 20 * n, 20);
        const auto offset = std::stoul(line.substr(0, 10));
        // Eight bytes cover "1 0 obj\r", which fits object numbers of one digit only.
        EXPECT_EQ(saved.compare(offset, 8, std::to_string(n) + " 0 obj\r"), 0) << n;
    }
    EXPECT_NE(saved.find("startxref\r\n" + std::to_string(xref) + "\r\n%%EOF\r\n"), std::string::npos);
}

TEST(PdfDoc, InformationHoldsProducerAndBothDates)
{
    TPdfDoc doc;
    doc.StartDocument();
    doc.AddPage();
    // Saving comes first because it adds ModDate; a document that was only started has just the
    // producer and the creation date.
    Saved(doc);
    const std::string info = Definition(doc, 2);
    EXPECT_EQ(MaskDates(info),
              "2 0 obj\r\n<<\r\n/Producer (Valorix PDF writer 0.9)\r\n"
              "/CreationDate (D:XXXXXXXXXXXXXX)\r\n"
              "/ModDate (D:XXXXXXXXXXXXXX)\r\n>>\r\nendobj\r\n");
}

TEST(PdfDoc, RestartingNumbersFromOneAndSavingTwiceGivesTheSameFile)
{
    TPdfDoc doc;
    doc.StartDocument();
    doc.AddPage();
    doc.AddPage();
    // The count includes entry 0. Starting a document takes objects 1 to 3, the first page 4 to 6
    // with its default font, and the second page 7 and 8, which makes 9.
    EXPECT_EQ(doc.Xref()->Count(), 9);
    doc.StartDocument();
    EXPECT_EQ(doc.Xref()->Count(), 4);
    EXPECT_EQ(doc.GetRoot()->Dictionary()->ObjectNumber(), 1);
    doc.AddPage();
    const std::string first = Saved(doc);
    const std::string second = Saved(doc);
    // Masking is needed even here, as the clock may move on between the two saves. Apart from the
    // dates, a save must leave nothing behind that changes the next one.
    EXPECT_EQ(MaskDates(first), MaskDates(second));
    doc.ClearDocument();
    EXPECT_FALSE(doc.DocumentOpen());
    EXPECT_EQ(doc.Xref(), nullptr);
    // Clearing a document that is already cleared must do nothing.
    doc.ClearDocument();
}

TEST(PdfDoc, PagesAreKidsOfThePageTreeInTheirOrder)
{
    TPdfDoc doc;
    doc.StartDocument();
    doc.AddPage();
    doc.AddPage();
    EXPECT_EQ(Definition(doc, 3),
              "3 0 obj\r\n<<\r\n/Type /Pages\r\n/Kids [4 0 R 7 0 R ]\r\n/Count 2\r\n>>\r\nendobj\r\n");
    // The default font of the first page (object 6) serves the second one.
    EXPECT_EQ(Definition(doc, 7).find("/F0 6 0 R"), Definition(doc, 4).find("/F0 6 0 R"));
    // Still 9 entries: the second page took two numbers, not three, because it brought no font of
    // its own.
    EXPECT_EQ(doc.Xref()->Count(), 9);

    // A size change reaches only the page it was made on.
    doc.GetCanvas()->SetPageHeight(1129);
    // This page becomes object 9. It gets the default height of 842, not the 1129 just set on the
    // page before it.
    doc.AddPage();
    EXPECT_NE(Definition(doc, 7).find("/MediaBox [0 0 596 1129 ]"), std::string::npos);
    EXPECT_NE(Definition(doc, 9).find("/MediaBox [0 0 596 842 ]"), std::string::npos);
    EXPECT_NE(Definition(doc, 4).find("/MediaBox [0 0 596 842 ]"), std::string::npos);
}

TEST(PdfDoc, FontsAreCreatedOnceByExactName)
{
    TPdfDoc doc;
    doc.StartDocument();
    // The first request for a name creates the font and later ones return the same object.
    // Resource names count up in order of creation: F0, F1, F2.
    TPdfFont* arial = doc.GetFont("Arial");
    EXPECT_EQ(doc.GetFont("Arial"), arial);
    EXPECT_EQ(arial->Dictionary()->FindName("Name")->Value(), "F0");
    TPdfFont* bold = doc.GetFont("Arial-Bold");
    EXPECT_EQ(bold->Dictionary()->FindName("Name")->Value(), "F1");
    // Taken after two fonts, so that the checks below show one new object for "arial" and none for
    // the refused names.
    const std::int32_t count = doc.Xref()->Count();

    // The registry ignores letter case, the document's list does not.
    TPdfFont* lower = doc.GetFont("arial");
    EXPECT_NE(lower, arial);
    EXPECT_EQ(lower->Name(), "arial");
    EXPECT_EQ(lower->Dictionary()->FindName("Name")->Value(), "F2");
    EXPECT_EQ(lower->Dictionary()->FindName("BaseFont")->Value(), "Helvetica");
    EXPECT_EQ(doc.Xref()->Count(), count + 1);

    // The message is in Windows-1252, while the literal in this source is UTF-8; without the
    // conversion the "é" would not match.
    EXPECT_EQ(cp1252::ToUtf8(MessageOf<EClassNotFound>([&] { doc.GetFont("Wingdings"); })),
              "Classe Wingdings non trouvée");
    EXPECT_EQ(cp1252::ToUtf8(MessageOf<EClassNotFound>([&] { doc.CreateFont("Comic"); })),
              "Classe Comic non trouvée");
    // An image creator's name is no font name.
    EXPECT_EQ(cp1252::ToUtf8(MessageOf<EClassNotFound>([&] { doc.GetFont("Pdf-Jpeg"); })),
              "Classe Pdf-Jpeg non trouvée");
    EXPECT_EQ(doc.FontCount(), 3u);
    EXPECT_EQ(doc.Xref()->Count(), count + 1);
}

TEST(PdfDoc, XObjectsAreRegisteredUnderUniqueNames)
{
    TPdfDoc doc;
    doc.StartDocument();
    EXPECT_EQ(
        MessageOf<EPdfInvalidValue>([&] { doc.RegisterXObject(static_cast<TPdfXObject*>(nullptr), "A"); }),
        "RegisterXObject --AObject is null");
    // This object lives on the stack and is passed by plain pointer, so the document never becomes
    // its owner. It is refused twice for different reasons: first for the missing Type, then, once
    // Type is there, because it is not in the table.
    TPdfXObject plain;
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { doc.RegisterXObject(&plain, "A"); }),
              "RegisterXObject --not XObject");
    // A link to an object the table does not own cannot hand it over.
    plain.Attributes().Add("Type", std::make_unique<TPdfName>("XObject"));
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { doc.RegisterXObject(&plain, "A"); }),
              "RegisterXObject --AObject is not registered");
    EXPECT_EQ(plain.ObjectKind(), okDirect);

    TPdfImage* logo = NewImage(doc, "Logo");
    EXPECT_EQ(doc.FindXObject("Logo"), logo);
    // Lookup by name is sensitive to letter case, as it is for the document's fonts.
    EXPECT_EQ(doc.FindXObject("logo"), nullptr);
    EXPECT_EQ(logo->Attributes().FindName("Name")->Value(), "Logo");
    EXPECT_EQ(doc.XObjects()->Count(), 1u);

    // Already named: nothing more, no duplicate error.
    doc.RegisterXObject(logo, "Other");
    EXPECT_EQ(doc.XObjects()->Count(), 1u);
    EXPECT_EQ(doc.FindXObject("Other"), nullptr);

    auto second = std::make_unique<TPdfXObject>();
    second->Attributes().Add("Type", std::make_unique<TPdfName>("XObject"));
    // Kept because the unique pointer is moved away below. It can still be read after the
    // exception only because the table already owns the object by then.
    TPdfXObject* raw = second.get();
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { doc.RegisterXObject(std::move(second), "Logo"); }),
              "RegisterXObject --dupulicate name: Logo");
    EXPECT_EQ(raw->ObjectKind(), okIndirect);  // registered before the name was refused
    EXPECT_EQ(raw->Attributes().Find("Name"), nullptr);
}

TEST(PdfDoc, AddImageRefusals)
{
    TPdfDoc doc;
    doc.StartDocument();
    TPdfImage* logo = NewImage(doc, "Logo");
    const std::int32_t count = doc.Xref()->Count();

    EXPECT_EQ(MessageOf<Exception>([&] { NewImage(doc, "Logo"); }),
              "AddImage --the image named Logo is already exists..");
    auto noSubtype = std::make_unique<TPdfImage>();
    noSubtype->Attributes().Add("Type", std::make_unique<TPdfName>("XObject"));
    EXPECT_EQ(MessageOf<Exception>([&] { doc.AddImage("X", std::move(noSubtype)); }),
              "AddImage --the image is not valid TPdfImage..");
    EXPECT_EQ(MessageOf<Exception>([&] { doc.AddImage("X", nullptr); }),
              "AddImage --the image is not valid TPdfImage..");
    // AddImage checks the name and the image before it registers anything, so a refusal uses up no
    // object number. RegisterXObject differs: it has already registered the object when it refuses
    // a duplicate name.
    EXPECT_EQ(doc.Xref()->Count(), count);
    EXPECT_EQ(doc.FindXObject("X"), nullptr);
    EXPECT_EQ(doc.FindXObject("Logo"), logo);
}

TEST(PdfDoc, AppendKidAndPageResources)
{
    TPdfDoc doc;
    doc.StartDocument();
    doc.AddPage();
    TPdfDictionary* page = doc.GetCanvas()->GetPage();
    EXPECT_NE(doc.PageResources(page, "Font"), nullptr);
    EXPECT_NE(doc.PageResources(page, "XObject"), nullptr);
    // A category the page lacks gives null, and so does a null page; neither throws.
    EXPECT_EQ(doc.PageResources(page, "Pattern"), nullptr);
    EXPECT_EQ(doc.PageResources(nullptr, "Font"), nullptr);

    // The table takes the dictionary over and returns a plain pointer to it. The keys are written
    // in the order they are added here, so the expected text has Type last.
    auto* node = doc.Xref()->AddObject(std::make_unique<TPdfDictionary>(doc.Xref()));
    node->Add("Kids", std::make_unique<TPdfArray>(doc.Xref()));
    node->Add("Count", std::make_unique<TPdfNumber>(0));
    node->Add("Type", std::make_unique<TPdfName>("Pages"));
    // Appending the same page twice gives two links and a Count of 2: there is no check for
    // duplicates, and Count is raised in place, keeping its position between Kids and Type.
    doc.AppendKid(node, page);
    doc.AppendKid(node, page);
    TPdfWriteStream out;
    node->WriteValue(out);
    EXPECT_EQ(out.Bytes(), "<<\r\n/Kids [4 0 R 4 0 R ]\r\n/Count 2\r\n/Type /Pages\r\n>>");
}

TEST(PdfDoc, LargePageTreeStaysCorrect)
{
    TPdfDoc doc;
    doc.StartDocument();
    for (int i = 0; i < 2000; ++i)
        doc.AddPage();
    TPdfDictionary* pages = doc.PagesNode();
    EXPECT_EQ(pages->FindNumber("Count")->Value(), 2000);
    TPdfArray* kids = pages->FindArray("Kids");
    ASSERT_EQ(kids->Count(), 2000u);
    EXPECT_EQ(kids->Item(0)->ObjectNumber(), 4);
    EXPECT_EQ(kids->Item(1)->ObjectNumber(), 7);
    // The first page uses objects 4 to 6 and each later one two more, so kid i, from 1 on, is
    // object 7 + 2 * (i - 1). For the last one, i = 1999, that is 4003.
    EXPECT_EQ(kids->Item(1999)->ObjectNumber(), 7 + 2 * 1998);
    const std::string file = Saved(doc);
    EXPECT_NE(file.find("/Size " + std::to_string(doc.Xref()->Count()) + "\r\n"), std::string::npos);
}

// --- catalog and information ---

class PdfCatalogTest : public ::testing::Test {
protected:
    // The catalog tests share this start: a fresh document with its catalog, information and page
    // tree, but no page.
    void SetUp() override { doc.StartDocument(); }
    // Gives the bare dictionary without the "1 0 obj" frame, and without saving, so it shows what
    // the setters alone have done.
    std::string CatalogValue()
    {
        TPdfWriteStream out;
        doc.GetRoot()->Dictionary()->WriteValue(out);
        return out.Bytes();
    }
    std::string InfoValue()
    {
        TPdfWriteStream out;
        doc.GetInfo()->Dictionary()->WriteValue(out);
        return out.Bytes();
    }
    TPdfDoc doc;
};

TEST_F(PdfCatalogTest, PageModeAndLayoutChangeInPlace)
{
    TPdfCatalog* root = doc.GetRoot();
    root->SetPageMode(pmUseOutlines);
    root->SetPageLayout(plOneColumn);
    root->SetPageMode(pmFullScreen);
    root->SetPageLayout(plTwoColumnRight);
    // The second call of each setter replaces the value and keeps the key where it was, so
    // PageMode stays ahead of PageLayout.
    EXPECT_EQ(CatalogValue(),
              "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n/PageMode /FullScreen\r\n"
              "/PageLayout /TwoColumnRight\r\n>>");
}

TEST_F(PdfCatalogTest, ViewerPreferences)
{
    TPdfCatalog* root = doc.GetRoot();
    // On a catalog without preferences an empty set creates nothing. Once the dictionary exists,
    // as at the end of this test, an empty set leaves it in place without entries.
    root->SetViewerPreference({});
    EXPECT_EQ(doc.GetRoot()->Dictionary()->Find("ViewerPreferences"), nullptr);

    root->SetViewerPreference({vpCenterWindow, vpHideToolbar});
    // The entries do not follow the order of the braces: vpCenterWindow is given first but written
    // last.
    EXPECT_EQ(CatalogValue(),
              "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n/ViewerPreferences <<\r\n"
              "/HideToolbar true\r\n/CenterWindow true\r\n>>\r\n>>");
    // A call replaces the whole set, so the toolbar and centre entries from before disappear.
    root->SetViewerPreference({vpFitWindow});
    root->SetNonFullScreenPageMode(pmUseThumbs);
    root->SetNonFullScreenPageMode(pmUseOutlines);
    EXPECT_EQ(CatalogValue(),
              "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n/ViewerPreferences <<\r\n"
              "/FitWindow true\r\n/NonFullScreenPageMode /UseOutlines\r\n>>\r\n>>");
    root->SetNonFullScreenPageMode(pmFullScreen);
    root->SetViewerPreference({});
    EXPECT_EQ(CatalogValue(), "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n/ViewerPreferences <<\r\n>>\r\n>>");
}

TEST_F(PdfCatalogTest, NonFullScreenUseNoneAddsAnEmptyPreferenceDictionary)
{
    // Unlike an empty viewer preference on a new catalog, this call creates the dictionary
    // although it has no entry to put in it.
    doc.GetRoot()->SetNonFullScreenPageMode(pmUseNone);
    EXPECT_EQ(CatalogValue(), "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n/ViewerPreferences <<\r\n>>\r\n>>");
}

TEST_F(PdfCatalogTest, PagesNodeMustBeAPagesDictionary)
{
    auto* page = doc.Xref()->AddObject(std::make_unique<TPdfDictionary>(doc.Xref()));
    page->Add("Type", std::make_unique<TPdfName>("Page"));
    // Both calls are ignored without an error: a dictionary of Type Page is not accepted as the
    // page tree, nor is null. The catalog keeps its link to object 3.
    doc.GetRoot()->SetPagesNode(page);
    doc.GetRoot()->SetPagesNode(nullptr);
    EXPECT_EQ(CatalogValue(), "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n>>");
}

TEST_F(PdfCatalogTest, InformationSettersReplaceAndMoveToTheEnd)
{
    TPdfInfo* info = doc.GetInfo();
    // This value must not appear in the result. Setting the author again removes the old entry and
    // adds the new one at the end, which places Author after Title although it was set first.
    info->SetAuthor("Dr (A)");
    info->SetTitle("");
    info->SetAuthor("Dr B\xE9");
    info->SetSubject("S");
    info->SetKeywords("K");
    info->SetCreator("C");
    const std::string value = InfoValue();
    // An empty title is still written, as "()". There is no ModDate because the document has not
    // been saved.
    EXPECT_EQ(MaskDates(value),
              "<<\r\n/Producer (Valorix PDF writer 0.9)\r\n"
              "/CreationDate (D:XXXXXXXXXXXXXX)\r\n/Title ()\r\n"
              "/Author (Dr B\xE9)\r\n/Subject (S)\r\n"
              "/Keywords (K)\r\n/Creator (C)\r\n>>");
}

TEST_F(PdfCatalogTest, DatesAreTheTimeOfTheCall)
{
    TPdfInfo* info = doc.GetInfo();
    const DateTimeParts old{2003, 5, 6, 7, 8, 9, 0};
    // The date passed in is not used: the entry takes the current local time, so its year is this
    // year and not 2003.
    info->SetCreationDate(EncodeDateTime(old));
    const std::string date = info->Dictionary()->FindText("CreationDate")->Value();
    // The stored value has no opening bracket, but MaskDates looks for "(D:", so one is put in
    // front. The match also proves that 14 digits follow and no time zone.
    EXPECT_EQ(MaskDates("(" + date), "(D:XXXXXXXXXXXXXX") << date;
    EXPECT_EQ(date.substr(0, 6), "D:" + std::to_string(LocalNowParts().Year));
}

// --- outlines and destinations ---

TEST(PdfOutlines, OutlineModeNumbersTheRootSecond)
{
    TPdfDoc doc;
    doc.StartDocument();
    EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] { doc.GetOutlineRoot(); }),
              "GetOutlineRoot --not use outline mode..");

    // The mode is switched on before the restart because starting the document creates the outline
    // root. It takes number 2 and pushes the information to 3 and the page tree to 4.
    doc.SetUseOutlines(true);
    doc.StartDocument();
    TPdfOutlineRoot* root = doc.GetOutlineRoot();
    EXPECT_EQ(doc.GetRoot()->Dictionary()->ObjectNumber(), 1);
    EXPECT_EQ(root->Dictionary()->ObjectNumber(), 2);
    EXPECT_EQ(doc.GetInfo()->Dictionary()->ObjectNumber(), 3);
    EXPECT_EQ(doc.PagesNode()->ObjectNumber(), 4);
    doc.AddPage();
    Saved(doc);
    EXPECT_EQ(Definition(doc, 1),
              "1 0 obj\r\n<<\r\n/Type /Catalog\r\n/Outlines 2 0 R\r\n/Pages 4 0 R\r\n>>\r\nendobj\r\n");
    // A root without entries still writes its Count of 0, but no First or Last.
    EXPECT_EQ(Definition(doc, 2), "2 0 obj\r\n<<\r\n/Type /Outlines\r\n/Count 0\r\n>>\r\nendobj\r\n");
}

TEST(PdfOutlines, EntriesStoreTheirLinksAndDestinations)
{
    TPdfDoc doc;
    doc.SetUseOutlines(true);
    doc.StartDocument();
    doc.AddPage();
    TPdfDictionary* page = doc.GetCanvas()->GetPage();  // object 5
    TPdfOutlineRoot* root = doc.GetOutlineRoot();
    EXPECT_EQ(MessageOf<Exception>([&] { TPdfOutlineEntry::CreateEntry(nullptr); }),
              "CreateEntry --invalid parent.");

    TPdfOutlineEntry* a = TPdfOutlineEntry::CreateEntry(root);
    TPdfOutlineEntry* b = TPdfOutlineEntry::CreateEntry(root);
    TPdfOutlineEntry* child = TPdfOutlineEntry::CreateEntry(a);
    EXPECT_EQ(a->Parent(), root);
    EXPECT_EQ(root->First(), nullptr);  // creation links nothing
    // The numbers are read back rather than fixed, so the expected strings below hold wherever the
    // entries land in the table.
    const std::int32_t na = a->Dictionary()->ObjectNumber();
    const std::int32_t nb = b->Dictionary()->ObjectNumber();
    const std::int32_t nc = child->Dictionary()->ObjectNumber();

    // Links are set by hand in both directions: SetNext on a does not give b its Prev, and
    // SetFirst and SetLast do not work out the Count.
    root->SetFirst(a);
    root->SetLast(b);
    root->SetCount(2);
    a->SetNext(b);
    b->SetPrev(a);
    a->SetFirst(child);
    a->SetLast(child);
    a->SetCount(1);
    a->SetTitle("R\xE9sultats (1)");
    b->SetTitle("B");
    b->SetCount(3);  // collapsed: written negative
    child->SetTitle("C");
    auto dest = std::make_unique<TPdfDest>(&doc, page, dkFitH);
    // A top below -100 is written as null, so this destination becomes "/FitH null".
    dest->SetTop(-150);
    child->SetDest(std::move(dest));
    auto open = std::make_unique<TPdfDest>(&doc, page, dkXYZ);
    open->SetLeft(10);
    open->SetTop(-101);
    open->SetZoom(-1);
    // The catalog owns the destination after the next line, so this pointer is read further down
    // before the open action is cleared.
    TPdfDest* openRaw = open.get();
    doc.GetRoot()->SetOpenAction(std::move(open));
    // Being expanded keeps the Count of a positive, 1, while b, never expanded, turns its 3 into
    // -3.
    a->SetExpanded(true);

    // The keys do not follow the order of the calls above: Count and Title come before the links,
    // although a had its Next set before its title.
    Saved(doc);
    auto ref = [](std::int32_t n) { return std::to_string(n) + " 0 R"; };
    EXPECT_EQ(Definition(doc, 2), "2 0 obj\r\n<<\r\n/Type /Outlines\r\n/Count 2\r\n/First " + ref(na) +
                                      "\r\n/Last " + ref(nb) + "\r\n>>\r\nendobj\r\n");
    // Brackets within a title are escaped with a backslash, as they would otherwise count as
    // delimiters of the PDF string.
    EXPECT_EQ(Definition(doc, na),
              std::to_string(na) + " 0 obj\r\n<<\r\n/Count 1\r\n/Title (R\xE9sultats \\(1\\))\r\n/First " +
                  ref(nc) + "\r\n/Last " + ref(nc) + "\r\n/Next " + ref(nb) + "\r\n>>\r\nendobj\r\n");
    EXPECT_EQ(Definition(doc, nb), std::to_string(nb) + " 0 obj\r\n<<\r\n/Count -3\r\n/Title (B)\r\n/Prev " +
                                       ref(na) + "\r\n>>\r\nendobj\r\n");
    EXPECT_EQ(Definition(doc, nc),
              std::to_string(nc) +
                  " 0 obj\r\n<<\r\n/Count 0\r\n/Title (C)\r\n/Dest [5 0 R /FitH null ]\r\n>>\r\nendobj\r\n");
    EXPECT_NE(Definition(doc, 1).find("/OpenAction [5 0 R /XYZ 10 null 0 ]\r\n"), std::string::npos);
    // The negative zoom was already turned into 0 in the object itself, not just in the written
    // text.
    EXPECT_EQ(openRaw->Zoom(), 0);

    doc.GetRoot()->SetOpenAction(nullptr);
    Saved(doc);
    EXPECT_EQ(Definition(doc, 1).find("OpenAction"), std::string::npos);
}

TEST(PdfOutlines, DestinationForms)
{
    TPdfDoc doc;
    doc.StartDocument();
    doc.AddPage();
    TPdfDictionary* page = doc.GetCanvas()->GetPage();
    // All kinds get the same five values, each a different number, so the text shows which ones a
    // kind uses and in what order. FitR writes left, bottom, right, top: "1 4 3 2".
    struct {
        TPdfDestKind kind;
        const char* written;
    } cases[] = {
        {dkXYZ, "[4 0 R /XYZ 1 2 1.5 ]"}, {dkFit, "[4 0 R /Fit ]"},           {dkFitB, "[4 0 R /FitB ]"},
        {dkFitH, "[4 0 R /FitH 2 ]"},     {dkFitBH, "[4 0 R /FitBH 2 ]"},     {dkFitV, "[4 0 R /FitV 1 ]"},
        {dkFitBV, "[4 0 R /FitBV 1 ]"},   {dkFitR, "[4 0 R /FitR 1 4 3 2 ]"},
    };
    for (const auto& c : cases) {
        TPdfDest dest(&doc, page, c.kind);
        dest.SetLeft(1);
        dest.SetTop(2);
        dest.SetRight(3);
        dest.SetBottom(4);
        dest.SetZoom(1.5f);
        EXPECT_EQ(Written(*dest.AsArray()), c.written);
    }
    // Shows the limits: a left of -200 becomes null, while a top of exactly -100 is still written.
    // The bottom has no such limit, so -300 stays, and the right, never set, is 0.
    TPdfDest far(&doc, page, dkFitR);
    far.SetLeft(-200);
    far.SetTop(-100);
    far.SetBottom(-300);
    EXPECT_EQ(Written(*far.AsArray()), "[4 0 R /FitR null -300 0 -100 ]");
}

}  // namespace
