// A page's structure roles printed into a tagged document: the elements
// follow the page's tree whatever order the items print in, each item's
// content is marked as its role says, and an untagged document gets none of it.
#include "ReportTestSupport.h"

#include "pdf/PdfStructure.h"

using namespace reporttest;

namespace {

std::string Written(TPdfObject& object)
{
    TPdfWriteStream out;
    object.WriteTo(out);
    return out.Bytes();
}

// The types of an element's kids that are elements, with their own kids' in brackets.
std::string Outline(const TPdfDictionary& element)
{
    std::string outline;
    const TPdfArray* kids = element.FindArray("K");
    for (std::size_t i = 0; kids && i < kids->Count(); ++i) {
        const auto* kid = PdfCast<TPdfDictionary>(kids->Item(i));
        if (!kid)
            continue;
        outline += (outline.empty() ? "" : " ") + kid->FindName("S")->Value();
        if (const std::string inner = Outline(*kid); !inner.empty())
            outline += "[" + inner + "]";
    }
    return outline;
}

struct TaggedPage : SheetPage {
    TPRLabel* value = Add<TPRLabel>("PRLabel2", 300, 100, 100, 19);
    TPRLabel* footer = Add<TPRLabel>("PRLabel3", 10, 900, 100, 19);
    TPRLabel* loose = Add<TPRLabel>("PRLabel4", 10, 500, 100, 19);
    TPRLabel* empty = Add<TPRLabel>("PRLabel5", 10, 600, 100, 19);
    TPRRect* rule = Add<TPRRect>("PRRect1", 10, 50, 500, 3);
    TPRImage* holder = Add<TPRImage>("PRImage1", 10, 200, 100, 100);
    TPRLabel* header = Add<TPRLabel>("PRLabel1", 10, 100, 100, 19);

    TaggedPage()
    {
        for (TPRLabel* label : {value, footer, loose, header})
            label->SetCaption(label->Name());
        rule->SetFillColor(clBlack);
        TPRStructNode& row = page->Structure().Add("Table").Add("TR");
        header->SetStructNode(&row.Add("TH"));
        value->SetStructNode(&row.Add("TD"));
        empty->SetStructNode(&page->Structure().Add("P"));
        holder->SetStructNode(&page->Structure().Add("Figure"));
        footer->SetArtifact(arFooter);
        rule->SetArtifact(arLayout);
    }
};

}  // namespace

TEST(PRStructure, RolesMarkTheContentAndTheTreeKeepsTheReadingOrder)
{
    TaggedPage sheet;
    TPReport report;
    report.OpenDocument();
    report.Document()->SetTagged(true);
    report.PrintPage(*sheet.page);

    // Printed in child order; the value before its header.
    std::string marks;
    std::istringstream lines(Content(report));
    for (std::string line; std::getline(lines, line);)
        if (line.ends_with("BDC") || line == "EMC")
            marks += line + "\n";
    EXPECT_EQ(marks,
              "/TD <</MCID 0>> BDC\nEMC\n"
              "/Artifact <</Type /Pagination /Subtype /Footer>> BDC\nEMC\n"
              "/P <</MCID 1>> BDC\nEMC\n"
              "/Artifact <</Type /Layout>> BDC\nEMC\n"
              "/TH <</MCID 2>> BDC\nEMC\n");
    // The tree in the page's order; the label without a role a paragraph
    // after it; the empty label and the empty picture holder mark nothing,
    // so their elements stay empty.
    TPdfStructTree& tree = *report.Document()->StructTree();
    EXPECT_EQ(Outline(*tree.Document()), "Table[TR[TH TD]] P Figure P");
    const TPdfArray* kids = tree.Document()->FindArray("K");
    EXPECT_FALSE(PdfCast<TPdfDictionary>(kids->Item(1))->Find("K"));
    EXPECT_FALSE(PdfCast<TPdfDictionary>(kids->Item(2))->Find("K"));
    EXPECT_EQ(Written(*PdfCast<TPdfDictionary>(kids->Item(3))->Find("K")), "[1 ]");

    // A second page of the same template adds its own elements after.
    report.PrintPage(*sheet.page);
    EXPECT_EQ(Outline(*tree.Document()), "Table[TR[TH TD]] P Figure P Table[TR[TH TD]] P Figure P");
}

TEST(PRStructure, AnUntaggedDocumentPrintsAsBefore)
{
    TaggedPage tagged;
    SheetPage plain;
    for (TPRControl* control : tagged.panel->Controls()) {
        auto* item = control->AsItem();
        TPRItem* copy = nullptr;
        if (auto* label = dynamic_cast<TPRLabel*>(item)) {
            auto* l = plain.Add<TPRLabel>(label->Name(), label->Left(), label->Top(), label->Width(),
                                          label->Height());
            l->SetCaption(label->Caption());
            copy = l;
        } else if (auto* rect = dynamic_cast<TPRRect*>(item)) {
            auto* r =
                plain.Add<TPRRect>(rect->Name(), rect->Left(), rect->Top(), rect->Width(), rect->Height());
            r->SetFillColor(rect->FillColor());
            copy = r;
        } else {
            copy =
                plain.Add<TPRImage>(item->Name(), item->Left(), item->Top(), item->Width(), item->Height());
        }
        ASSERT_TRUE(copy);
    }
    EXPECT_EQ(PrintedContent(*tagged.page), PrintedContent(*plain.page));
    EXPECT_EQ(PrintedContent(*tagged.page).find("BDC"), std::string::npos);
}
