// The structure tree of a tagged document: elements in the order added,
// marked content with its MCIDs, the ParentTree and the catalog entries,
// and the text strings of titles and alternate descriptions.
#include "PdfTestSupport.h"

#include "pdf/PdfArchive.h"
#include "pdf/PdfStructure.h"

using namespace pdftest;

namespace {

// The elements listed by an element's or the root's K, as their types.
std::vector<std::string> KidTypes(const TPdfDictionary& element)
{
    std::vector<std::string> types;
    const TPdfArray* kids = element.FindArray("K");
    for (std::size_t i = 0; kids && i < kids->Count(); ++i)
        if (const auto* kid = PdfCast<TPdfDictionary>(kids->Item(i)))
            types.push_back(kid->FindName("S")->Value());
    return types;
}

}  // namespace

TEST(PdfStructure, TextStringsKeepEveryCharacter)
{
    struct Case {
        std::string Utf8, Written;
    };
    const Case cases[] = {
        {"Fiche (2)", "(Fiche \\(2\\))"},
        {"Zo\xC3\xA9", "<FEFF005A006F00E9>"},
        {"\xD0\x96", "<FEFF0416>"},
        {"\xF0\x9F\x98\x80", "<FEFFD83DDE00>"},  // beyond the BMP: a surrogate pair
        {"", "()"},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<TPdfObject> text = MakeTextString(c.Utf8);
        EXPECT_EQ(Written(*text), c.Written) << c.Utf8;
        EXPECT_EQ(TextStringValue(text.get()), c.Utf8) << c.Utf8;
    }
    // A literal holds Windows-1252; other objects are no text.
    TPdfText literal("\x92t\xE9");
    EXPECT_EQ(TextStringValue(&literal), "\xE2\x80\x99t\xC3\xA9");
    TPdfNumber number(3);
    EXPECT_EQ(TextStringValue(&number), "");
    EXPECT_EQ(TextStringValue(nullptr), "");
}

TEST(PdfStructure, AnUntaggedDocumentHasNoneOfIt)
{
    TPdfDoc doc;
    doc.StartDocument();
    doc.AddPage();
    EXPECT_EQ(doc.StructTree(), nullptr);
    const std::string file = Saved(doc);
    for (const char* key : {"/StructTreeRoot", "/MarkInfo", "/StructParents"})
        EXPECT_EQ(file.find(key), std::string::npos) << key;
}

TEST(PdfStructure, MarkedContentLeadsBackToItsElements)
{
    TPdfDoc doc;
    doc.SetTagged(true);
    doc.StartDocument();
    TPdfStructTree& tree = *doc.StructTree();
    TPdfDictionary* catalog = doc.GetRoot()->Dictionary();
    EXPECT_TRUE(catalog->FindDictionary("MarkInfo")->Find("Marked"));

    // Added out of the order their content prints in: the tree keeps the
    // order of adding, the MCIDs the order of printing.
    TPdfDictionary* heading = tree.AddElement(nullptr, "H1");
    TPdfDictionary* table = tree.AddElement(nullptr, "Table");
    TPdfDictionary* row = tree.AddElement(table, "TR");
    TPdfDictionary* header = tree.AddElement(row, "TH");
    TPdfStructTree::SetAttribute(header, "Table", "Scope", "Row");
    TPdfDictionary* figure = tree.AddElement(nullptr, "Figure");
    TPdfStructTree::SetAlt(figure, "Graphique : Hyperlipid\xE9mie mixte.");

    doc.AddPage();
    TPdfDictionary* first = doc.GetCanvas()->GetPage();
    TPdfCanvas& canvas = *doc.GetCanvas();
    canvas.BeginMarkedContent("TH", tree.MarkContent(header, first));
    canvas.EndMarkedContent();
    canvas.BeginArtifact("Pagination", "Footer");
    canvas.EndMarkedContent();
    canvas.BeginMarkedContent("H1", tree.MarkContent(heading, first));
    canvas.EndMarkedContent();
    canvas.BeginArtifact("Layout", "");
    canvas.EndMarkedContent();
    EXPECT_EQ(
        Content(doc),
        "/F0 10 Tf\n/TH <</MCID 0>> BDC\nEMC\n/Artifact <</Type /Pagination /Subtype /Footer>> BDC\nEMC\n"
        "/H1 <</MCID 1>> BDC\nEMC\n/Artifact <</Type /Layout>> BDC\nEMC\n");
    // The heading goes on over the next page: its second part says its page.
    doc.AddPage();
    TPdfDictionary* second = doc.GetCanvas()->GetPage();
    EXPECT_EQ(tree.MarkContent(heading, second), 0);
    EXPECT_EQ(tree.MarkContent(figure, second), 1);

    const TPdfDictionary* root = catalog->FindDictionary("StructTreeRoot");
    ASSERT_TRUE(root);
    EXPECT_EQ(KidTypes(*root), std::vector<std::string>{"Document"});
    EXPECT_EQ(KidTypes(*tree.Document()), (std::vector<std::string>{"H1", "Table", "Figure"}));
    EXPECT_EQ(KidTypes(*table), std::vector<std::string>{"TR"});
    EXPECT_EQ(Written(*header->Find("A")), "<<\r\n/O /Table\r\n/Scope /Row\r\n>>");
    EXPECT_EQ(TextStringValue(figure->Find("Alt")), "Graphique : Hyperlipid\xC3\xA9mie mixte.");
    EXPECT_EQ(
        Written(*heading->Find("K")),
        "[1 <<\r\n/Type /MCR\r\n/Pg " + std::to_string(second->ObjectNumber()) + " 0 R\r\n/MCID 0\r\n>> ]");
    EXPECT_EQ(heading->Find("Pg"), first);

    // Each page's StructParents keys its array of elements by MCID.
    EXPECT_EQ(first->FindNumber("StructParents")->Value(), 0);
    EXPECT_EQ(second->FindNumber("StructParents")->Value(), 1);
    EXPECT_EQ(root->FindNumber("ParentTreeNextKey")->Value(), 2);
    const TPdfArray* nums = root->FindDictionary("ParentTree")->FindArray("Nums");
    ASSERT_EQ(nums->Count(), 4u);
    const auto* onFirst = PdfCast<TPdfArray>(nums->Item(1));
    const auto* onSecond = PdfCast<TPdfArray>(nums->Item(3));
    ASSERT_TRUE(onFirst && onSecond);
    EXPECT_EQ(onFirst->Item(0), header);
    EXPECT_EQ(onFirst->Item(1), heading);
    EXPECT_EQ(onSecond->Item(0), heading);
    EXPECT_EQ(onSecond->Item(1), figure);
}

TEST(PdfStructure, AnArchivalTaggedDocumentClaimsLevelAAndPdfUa)
{
    TPdfDoc doc;
    doc.SetArchival(true);
    doc.StartDocument();
    doc.SetTagged(true);
    doc.GetRoot()->SetLang("fr-FR");
    doc.GetRoot()->SetViewerPreference({vpDisplayDocTitle});
    doc.GetInfo()->SetTitleText("Fiche de \xD0\x96");
    doc.AddPage();
    Saved(doc);
    const TPdfDictionary* catalog = doc.GetRoot()->Dictionary();
    EXPECT_EQ(Written(*catalog->Find("Lang")), "(fr-FR)");
    EXPECT_EQ(Written(*catalog->Find("ViewerPreferences")), "<<\r\n/DisplayDocTitle true\r\n>>");
    // Saved with nothing marked, the tree is still there to say so.
    ASSERT_TRUE(catalog->FindDictionary("StructTreeRoot"));
    const std::string xmp = PdfCast<TPdfStream>(catalog->Find("Metadata"))->Data().Bytes();
    for (const char* part : {"<pdfaid:conformance>A</pdfaid:conformance>", "<pdfuaid:part>1</pdfuaid:part>",
                             "<pdfaSchema:prefix>pdfuaid</pdfaSchema:prefix>",
                             "<rdf:li xml:lang=\"x-default\">Fiche de \xD0\x96</rdf:li>"})
        EXPECT_NE(xmp.find(part), std::string::npos) << part;

    // Archival alone stays level B and says nothing of PDF/UA.
    TPdfDoc basic;
    basic.SetArchival(true);
    basic.StartDocument();
    basic.AddPage();
    Saved(basic);
    const std::string plain =
        PdfCast<TPdfStream>(basic.GetRoot()->Dictionary()->Find("Metadata"))->Data().Bytes();
    EXPECT_NE(plain.find("<pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos);
    EXPECT_EQ(plain.find("pdfuaid"), std::string::npos);
}
