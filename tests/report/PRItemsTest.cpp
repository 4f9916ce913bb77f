// Printable items: labels and their text state, rectangles and lines,
// bitmap and JPEG pictures with their names and placement.

#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "pdf/PdfImages.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"

using reporttest::MessageOf;
using reporttest::PrintedContent;
using reporttest::SheetPage;

namespace {

// --- labels ---

TEST(PRLabel, FontRegistrationNames)
{
    // One style combination of one font: the name registered for the PDF, and the face used on
    // screen.
    struct Case {
        TPRFontName name;
        bool bold, italic;
        const char* expected;
        const char* screenFace;
    };
    // Times is the irregular one: its plain form is Times-Roman, and the styles replace that
    // suffix instead of following it. The screen face stays the same for all four styles, which
    // travel in the Bold and Italic flags.
    const Case cases[] = {
        {fnFixedWidth, false, false, "FixedWidth", "Courier New"},
        {fnFixedWidth, true, false, "FixedWidth-Bold", "Courier New"},
        {fnFixedWidth, false, true, "FixedWidth-Italic", "Courier New"},
        {fnFixedWidth, true, true, "FixedWidth-BoldItalic", "Courier New"},
        {fnArial, false, false, "Arial", "Arial"},
        {fnArial, true, false, "Arial-Bold", "Arial"},
        {fnArial, false, true, "Arial-Italic", "Arial"},
        {fnArial, true, true, "Arial-BoldItalic", "Arial"},
        {fnTimesRoman, false, false, "Times-Roman", "Times New Roman"},
        {fnTimesRoman, true, false, "Times-Bold", "Times New Roman"},
        {fnTimesRoman, false, true, "Times-Italic", "Times New Roman"},
        {fnTimesRoman, true, true, "Times-BoldItalic", "Times New Roman"},
    };
    for (const Case& c : cases) {
        TPRLabel label;
        label.SetFontName(c.name);
        label.SetFontBold(c.bold);
        label.SetFontItalic(c.italic);
        EXPECT_EQ(label.FontRegistrationName(), c.expected);
        EXPECT_EQ(label.ScreenFont().Name, c.screenFace);
        EXPECT_EQ(label.ScreenFont().Bold, c.bold);
        EXPECT_EQ(label.ScreenFont().Italic, c.italic);
    }
}

TEST(PRLabel, SetterRules)
{
    TPRLabel label;
    EXPECT_EQ(label.Width(), 100);
    EXPECT_EQ(label.Height(), 30);
    EXPECT_EQ(label.FontSize(), 12);
    // The screen size is three quarters of the print size: 12 gives 9, and 16 gives 12.
    EXPECT_EQ(label.ScreenFont().Size, 9);
    // Sizes of zero or less are ignored without an error, so the 12 stays.
    label.SetFontSize(0);
    label.SetFontSize(-5);
    EXPECT_EQ(label.FontSize(), 12);
    label.SetFontSize(16);
    EXPECT_EQ(label.ScreenFont().Size, 12);
    label.SetFontSize(26);
    EXPECT_EQ(label.ScreenFont().Size, 20);  // 19.5 to the even neighbour

    // Unlike a bad size, a bad colour throws. 0x0FFFFFFF is still accepted and 0x10000000 is not;
    // after a refusal the label keeps its old colour.
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { label.SetFontColor(clNone); }),
              "the color you selected is not allowed.");
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { label.SetFontColor(0x10000000); }),
              "the color you selected is not allowed.");
    EXPECT_EQ(label.FontColor(), clBlack);
    label.SetFontColor(0x0FFFFFFF);
    label.SetFontColor(static_cast<TColor>(0x80000005));  // a system colour code
    EXPECT_EQ(label.FontColor(), static_cast<TColor>(0x80000005));

    label.SetWordSpace(2);
    // A negative word space is ignored and the 2 stays, whereas the character space below is
    // stored unchecked.
    label.SetWordSpace(-1);
    EXPECT_EQ(label.WordSpace(), 2);
    label.SetCharSpace(-500);
    EXPECT_EQ(label.CharSpace(), -500);  // the canvas refuses it when printing

    // Measuring text needs the page the label sits on, so a caption alone is not enough.
    TPRLabel lone;
    lone.SetCaption("x");
    EXPECT_EQ(MessageOf<EInvalidOperation>([&] { lone.GetTextWidth(); }),
              "GetTextWidth --the label is not on a page..");
}

TEST(PRLabel, EmptyCaptionWritesNothing)
{
    SheetPage sheet;
    // Size and font are set on purpose: with no caption, not even the font operator may reach the
    // page.
    auto* label = sheet.Add<TPRLabel>("L", 10, 10, 100, 19);
    label->SetFontSize(20);
    label->SetFontName(fnTimesRoman);
    EXPECT_EQ(PrintedContent(*sheet.page), "");
}

TEST(PRLabel, RightAlignedValueEndsAtTheRightEdge)
{
    SheetPage sheet;
    auto* value = sheet.Add<TPRLabel>("PRLabel7", 584, 592, 65, 19);
    value->SetFontSize(16);
    value->SetFontBold(true);
    value->SetAlignment(taRightJustify);
    value->SetCaption("1,45");
    // Helvetica-Bold: 556 + 278 + 556 + 556 thousandths of 16 = 31.136, rounded to 31.
    EXPECT_FLOAT_EQ(value->GetTextWidth(), 31.136f);
    // The width is rounded before it is subtracted, so x is the whole number 33 + 584 + 65 - 31 =
    // 651. The baseline lies 0.85 of the font size below the label's top, and the top of the sheet
    // is at 1096: 1096 - 592 - 13.6 = 490.4.
    EXPECT_EQ(PrintedContent(*sheet.page), "/F1 16 Tf\n0 0 0 rg\nBT\n" + std::to_string(33 + 584 + 65 - 31) +
                                               " 490.4 Td\n(1,45) Tj\nET\n");
}

TEST(PRLabel, JustifiedCaptionFillsTheLabelWhateverTheAlignment)
{
    // Once the caption fills the label there is no room left to shift it, so all three alignments
    // must print the same content.
    for (TAlignment alignment : {taLeftJustify, taRightJustify, taCenter}) {
        SheetPage sheet;
        auto* label = sheet.Add<TPRLabel>("J", 17, 7, 100, 30);
        label->SetFontSize(20);
        label->SetCaption("cccc");  // 4 x 500 thousandths of 20 = 40
        label->SetAlignJustified(true);
        label->SetAlignment(alignment);
        EXPECT_FLOAT_EQ(label->GetTextWidth(), 100);
        // The spare 100 - 40 = 60 is shared among the three gaps between four letters, which gives
        // 20 Tc. The text starts at 33 + 17 = 50, on the baseline 1096 - 7 - 17 = 1072.
        EXPECT_EQ(PrintedContent(*sheet.page), "/F0 20 Tf\n0 0 0 rg\n20 Tc\nBT\n50 1072 Td\n(cccc) Tj\nET\n")
            << alignment;
    }

    // One character, or a caption wider than the label: no spacing.
    for (const char* caption : {"c", "cccccccccccc"}) {
        // A single character has no gap to widen, and twelve letters take 12 x 10 = 120 in a label
        // of 100, which would need negative spacing.
        SheetPage sheet;
        auto* label = sheet.Add<TPRLabel>("J", 17, 7, 100, 30);
        label->SetFontSize(20);
        label->SetCaption(caption);
        label->SetAlignJustified(true);
        EXPECT_EQ(PrintedContent(*sheet.page).find("Tc"), std::string::npos) << caption;
    }
}

TEST(PRLabel, JustifiedSpacingBeyondTheCanvasRangeFailsThePrint)
{
    SheetPage sheet;
    auto* label = sheet.Add<TPRLabel>("Wide", 0, 0, 1000, 19);
    label->SetFontSize(10);
    label->SetCaption("Wa");  // 944 + 556 thousandths of 10 = 15: spacing 985
    label->SetAlignJustified(true);
    // The report is driven by hand here, because its document has to be looked at after the
    // failure.
    TPReport report;
    report.OpenDocument();
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { report.PrintPage(*sheet.page); }),
              "SetCharSpace --invalid char space");
    // The failed page does not close the document.
    EXPECT_TRUE(report.DocumentOpen());
}

TEST(PRLabel, EveryLabelSetsItsOwnTextState)
{
    // Text state in a PDF lasts until it is changed, so the second label must set the spacing of
    // the first back to 0. Its font is the same and is not written again.
    SheetPage sheet;
    auto* first = sheet.Add<TPRLabel>("First", 0, 0, 100, 19);
    first->SetCaption("a b");
    first->SetCharSpace(1);
    first->SetWordSpace(2);
    first->SetFontColor(RGB(255, 128, 0));
    auto* second = sheet.Add<TPRLabel>("Second", 0, 20, 100, 19);
    second->SetCaption("c d");
    second->SetFontColor(static_cast<TColor>(0x80000005));
    second->SetClipping(true);
    // 128 / 255 is written as 0.5, and the system colour code prints as black. The clip path
    // follows the second label's box, from 1096 - 20 = 1076 down to 1057, and stands between q and
    // Q so that it ends with that label.
    EXPECT_EQ(PrintedContent(*sheet.page),
              "/F0 12 Tf\n1 0.5 0 rg\n2 Tw\n1 Tc\nBT\n33 1085.8 Td\n(a b) Tj\nET\n"
              "0 0 0 rg\n0 Tw\n0 Tc\n"
              "q\n33 1076 m\n33 1057 l\n133 1057 l\n133 1076 l\nh\nW\nn\n"
              "BT\n33 1065.8 Td\n(c d) Tj\nET\nQ\n");
}

// --- rectangles ---

TEST(PRRect, BlackBarOfTheSheet)
{
    SheetPage sheet;
    auto* bar = sheet.Add<TPRRect>("PRRect1", 176, 32, 513, 3);
    bar->SetLineStyle(psClear);
    bar->SetFillColor(clBlack);
    // The far edges lie one unit inside the given size: x runs from 33 + 176 = 209 to 209 + 513 -
    // 1 = 721, and y from 1096 - 32 = 1064 to 1064 - 3 + 1 = 1062. With psClear there is no dash
    // operator and the path is only filled.
    EXPECT_EQ(PrintedContent(*sheet.page),
              "209 1064 m\n721 1064 l\n721 1062 l\n209 1062 l\n0 0 0 rg\n0 0 0 RG\n0 w\nh\nf\n");
}

TEST(PRRect, LinesAndWhatPrintsNothing)
{
    {
        SheetPage sheet;
        sheet.Add<TPRRect>("Line", 0, 100, 100, 1);
        // A height of 1 makes the rectangle a line, here from 33 to 33 + 100 - 1 = 132 at 1096 -
        // 100 = 996.
        EXPECT_EQ(PrintedContent(*sheet.page), "[] 0 d\n33 996 m\n132 996 l\n0 0 0 RG\n0 w\nS\nn\n");
    }
    {
        SheetPage sheet;
        auto* line = sheet.Add<TPRRect>("Vertical", 10, 100, 1, 50);
        line->SetLineStyle(psDot);
        line->SetLineWidth(2);
        // A width of 1 gives a vertical line, from 996 down to 996 - 50 + 1 = 947.
        EXPECT_EQ(PrintedContent(*sheet.page), "[3 ] 0 d\n43 996 m\n43 947 l\n0 0 0 RG\n2 w\nS\nn\n");
    }
    struct Nothing {
        int width, height;
        TPenStyle style;
        TColor line, fill;
    };
    const Nothing nothing[] = {
        {1, 1, psSolid, clBlack, clBlack},   // a single point
        {100, 1, psClear, clBlack, clNone},  // an invisible line
        {1, 50, psSolid, clNone, clBlack},   // a line without colour: the fill needs an area
        {50, 50, psClear, clBlack, clNone},  // an area with neither fill nor visible line
        {50, 50, psSolid, clNone, clNone},
    };
    for (const Nothing& n : nothing) {
        SheetPage sheet;
        auto* rect = sheet.Add<TPRRect>("R", 0, 0, n.width, n.height);
        rect->SetLineStyle(n.style);
        rect->SetLineColor(n.line);
        rect->SetFillColor(n.fill);
        EXPECT_EQ(PrintedContent(*sheet.page), "") << n.width << " x " << n.height;
    }
}

TEST(PRRect, PaintOperatorsAndDashPatterns)
{
    struct Case {
        TColor fill;
        TColor line;
        TPenStyle style;
        int height;
        const char* dash;   // first line, or "" for none
        const char* paint;  // the end of the content
    };
    // The closing operator shows which parts are drawn: b fills and strokes, f only fills, s only
    // strokes, and S followed by n draws a line. A line without colour still writes its dash
    // pattern but is not stroked, and psInsideFrame prints like psSolid.
    const Case cases[] = {
        {RGB(255, 255, 183), clBlack, psSolid, 20, "[] 0 d\n", "b\n"},
        {RGB(255, 255, 183), clBlack, psClear, 20, "", "h\nf\n"},
        {RGB(255, 255, 183), clNone, psSolid, 20, "[] 0 d\n", "h\nf\n"},
        {RGB(255, 255, 183), clBlack, psSolid, 1, "[] 0 d\n", "S\nn\n"},
        {clNone, clBlack, psDash, 20, "[16 8 ] 0 d\n", "s\n"},
        {clNone, clBlack, psDashDot, 20, "[8 7 2 7 ] 0 d\n", "s\n"},
        {clNone, clBlack, psDashDotDot, 20, "[8 4 2 4 2 4 ] 0 d\n", "s\n"},
        {clNone, clBlack, psInsideFrame, 20, "[] 0 d\n", "s\n"},
        {clNone, clBlack, psDot, 1, "[3 ] 0 d\n", "S\nn\n"},
    };
    for (const Case& c : cases) {
        SheetPage sheet;
        auto* rect = sheet.Add<TPRRect>("R", 0, 0, 40, c.height);
        rect->SetFillColor(c.fill);
        rect->SetLineColor(c.line);
        rect->SetLineStyle(c.style);
        const std::string content = PrintedContent(*sheet.page);
        EXPECT_EQ(content.substr(0, std::string(c.dash).size()), c.dash) << content;
        // Each case has to print something: on content shorter than the expected ending the start
        // position wraps round and substr throws std::out_of_range.
        EXPECT_EQ(content.substr(content.size() - std::string(c.paint).size()), c.paint) << content;
        // A fill needs an area, so at height 1 its colour must not appear. The blue part of the
        // fill, 183 / 255, is written as 0.72.
        const bool filled = c.fill != clNone && c.height > 1;
        EXPECT_EQ(content.find("1 1 0.72 rg") != std::string::npos, filled) << content;
        // The stroke colour depends on the line colour alone: with psClear it is written although
        // no line is drawn.
        EXPECT_EQ(content.find(" RG\n") != std::string::npos, c.line != clNone) << content;
    }
}

TEST(PRShape, Defaults)
{
    TPRRect rect;
    // Width 0 is not an invisible line: PDF draws it as thin as the device can.
    EXPECT_EQ(rect.LineWidth(), 0);
    EXPECT_EQ(rect.LineColor(), clBlack);
    EXPECT_EQ(rect.LineStyle(), psSolid);
    EXPECT_EQ(rect.FillColor(), clNone);
    rect.SetLineWidth(1.5f);
    // A negative width is ignored, and 1.5 stays.
    rect.SetLineWidth(-1);
    EXPECT_EQ(rect.LineWidth(), 1.5f);
}

// --- pictures ---

TEST(PRImage, FitAndCentre)
{
    // The arguments are picture width and height, then box width and height. Height is the tighter
    // side: 329 / 337 scales the width 457 to 446, and the spare 80 is split into 40 on either
    // side.
    EXPECT_EQ(FitPictureRect(457, 337, 526, 329), (TRect{40, 0, 486, 329}));
    EXPECT_EQ(FitPictureRect(100, 50, 200, 100), (TRect{50, 25, 150, 75}));  // never enlarged
    // The width is halved to 500, so the height becomes 50 and leaves (500 - 50) / 2 = 225 above.
    EXPECT_EQ(FitPictureRect(1000, 100, 500, 500), (TRect{0, 225, 500, 275}));
    EXPECT_EQ(FitPictureRect(140, 1044, 142, 1074), (TRect{1, 15, 141, 1059}));
}

TEST(PRImage, SheetPicturesArePlacedAsTheLayoutSays)
{
    SheetPage sheet;
    auto* chart = sheet.Add<TPRJpegImage>("PRJpegImage1", 170, 248, 526, 329);
    chart->SetPicture(TPicture(reporttest::MakeJpeg(457, 337)));
    auto* banner = sheet.Add<TPRJpegImage>("PRJpegImage3", 0, 0, 142, 1074);
    banner->SetStretch(false);
    banner->SetPicture(TPicture(reporttest::MakeJpeg(140, 1044)));
    // The chart is fitted and centred: x = 33 + 170 + 40 = 243, and its lower edge is 1096 - 248 -
    // 329 = 519. The banner is not stretched, so it keeps 140 x 1044 and sits in the top left
    // corner of its box, at 1096 - 1044 = 52, with the box as clip.
    EXPECT_EQ(PrintedContent(*sheet.page),
              "q\n446 0 0 329 243 519 cm\n/PRJpegImage1 Do\nQ\n"
              "q\n33 22 142 1074 re\nW\nn\n140 0 0 1044 33 52 cm\n/PRJpegImage3 Do\nQ\n");
}

TEST(PRImage, BitmapsStretchOrKeepTheirSize)
{
    SheetPage sheet;
    TBitmap bitmap(30, 20, pf24bit);
    auto* stretched = sheet.Add<TPRImage>("Stretched", 10, 20, 60, 50);
    stretched->SetPicture(TPicture(bitmap));
    auto* natural = sheet.Add<TPRImage>("Natural", 100, 20, 10, 10);
    natural->SetPicture(TPicture(bitmap));
    natural->SetStretch(false);
    // A stretched bitmap fills its box whatever its proportions: 30 x 20 becomes 60 x 50, with no
    // centring as for a JPEG. The natural one keeps 30 x 20 in a box of 10 x 10, so the clip cuts
    // off the rest; it hangs from the top, hence 1096 - 20 - 20 = 1056.
    EXPECT_EQ(PrintedContent(*sheet.page),
              "q\n60 0 0 50 43 1026 cm\n/Stretched Do\nQ\n"
              "q\n133 1066 10 10 re\nW\nn\n30 0 0 20 133 1056 cm\n/Natural Do\nQ\n");
}

TEST(PRImage, PictureSettersAndWhatPrintsNothing)
{
    TPRImage image;
    TPRJpegImage jpeg;
    EXPECT_TRUE(image.SharedImage());
    EXPECT_TRUE(image.Stretch());
    const TPicture bitmapPicture{TBitmap(4, 4)};
    const TPicture jpegPicture{reporttest::MakeJpeg(4, 4)};
    // SetPicture refuses the wrong kind before it stores anything, so both holders are still empty
    // below.
    EXPECT_EQ(MessageOf<Exception>([&] { image.SetPicture(jpegPicture); }), "only bitmap image is allowed.");
    EXPECT_EQ(cp1252::ToUtf8(MessageOf<Exception>([&] { jpeg.SetPicture(bitmapPicture); })),
              "Seules les images jpeg sont autorisées !     ");
    EXPECT_TRUE(image.Picture().Empty());
    EXPECT_TRUE(jpeg.Picture().Empty());
    // An empty picture has no wrong kind and is accepted.
    image.SetPicture(TPicture());
    jpeg.SetPicture(jpegPicture);
    EXPECT_EQ(jpeg.Picture().Width(), 4);

    // A picture of the wrong kind put straight into the holder, an empty
    // picture and an item that is not printable: nothing on the page.
    SheetPage sheet;
    auto* wrongKind = sheet.Add<TPRImage>("WrongKind", 0, 0, 50, 50);
    // Writing into the holder goes round the check in SetPicture, so printing has to check the
    // kind again by itself.
    wrongKind->Picture().Assign(jpegPicture);
    sheet.Add<TPRJpegImage>("Empty", 0, 0, 50, 50);
    auto* hidden = sheet.Add<TPRJpegImage>("Hidden", 0, 0, 50, 50);
    hidden->SetPicture(jpegPicture);
    hidden->SetPrintable(false);
    EXPECT_EQ(PrintedContent(*sheet.page), "");
}

TEST(PRImage, SharedAndUnsharedImagesOverTwoPages)
{
    // A shared image is made once under the item's own name and used again on later pages. An
    // unshared one is made anew for each page, under the item's name plus a number.
    for (bool shared : {true, false}) {
        SheetPage sheet;
        auto* picture = sheet.Add<TPRJpegImage>("Pic", 0, 0, 50, 50);
        picture->SetPicture(TPicture(reporttest::MakeJpeg(8, 8)));
        picture->SetSharedImage(shared);
        auto* bitmap = sheet.Add<TPRImage>("Bmp", 0, 60, 50, 50);
        bitmap->SetPicture(TPicture(TBitmap(3, 3)));
        bitmap->SetSharedImage(shared);

        TPReport report;
        report.OpenDocument();
        std::vector<std::string> names;
        for (int page = 0; page < 2; ++page) {
            report.PrintPage(*sheet.page);
            TPdfDictionary* resources =
                report.Document()->PageResources(report.Document()->GetCanvas()->GetPage(), "XObject");
            // Each page must list both images among its own resources, including a second page
            // that reuses images made for the first.
            ASSERT_EQ(resources->Count(), 2u);
            // On the second page the shared picture has changed: the image made
            // for the first page is used unchanged.
            picture->SetPicture(TPicture(reporttest::MakeJpeg(16, 16)));
        }
        // This array covers the whole document, in the order in which the images were added.
        TPdfArray* xobjects = report.Document()->XObjects();
        for (std::size_t i = 0; i < xobjects->Count(); ++i)
            names.push_back(
                dynamic_cast<TPdfStream*>(xobjects->Item(i))->Attributes().FindName("Name")->Value());
        if (shared) {
            EXPECT_EQ(names, (std::vector<std::string>{"Pic", "Bmp"}));
            // Width 8 is that of the first picture, although the item held one of 16 when the
            // second page was printed.
            EXPECT_EQ(report.Document()->FindXObject("Pic")->Attributes().FindNumber("Width")->Value(), 8);
        } else {
            ASSERT_EQ(names.size(), 4u);
            // The order is Pic, Bmp for the first page and then for the second, so indices 0 and 2
            // are the same item on two pages, and even indices belong to Pic.
            EXPECT_NE(names[0], names[2]);
            EXPECT_NE(names[1], names[3]);
            for (std::size_t i = 0; i < names.size(); ++i) {
                const std::string prefix = i % 2 == 0 ? "Pic" : "Bmp";
                ASSERT_EQ(names[i].rfind(prefix, 0), 0u) << names[i];
                // Both prefixes have three letters, so the number starts at position 3; std::stoi
                // throws if none follows.
                EXPECT_LT(std::stoi(names[i].substr(3)), 65535) << names[i];
            }
        }
    }
}

// Every name "Img0" to "Img65534" taken.
void FillImageNames(TPdfDoc& doc)
{
    // These 65535 names use up the range 0 to 65534 for the prefix Img. The images need no pixel
    // data, as only their names matter.
    for (int n = 0; n < 65535; ++n) {
        auto image = std::make_unique<TPdfImage>();
        image->Attributes().Add("Type", std::make_unique<TPdfName>("XObject"));
        image->Attributes().Add("Subtype", std::make_unique<TPdfName>("Image"));
        doc.AddImage("Img" + std::to_string(n), std::move(image));
    }
}

TEST(PRImage, NoFreeNameForAnUnsharedImage)
{
    SheetPage sheet;
    // Both items are called Img, so the names they try are the ones FillImageNames has taken.
    auto* bitmap = sheet.Add<TPRImage>("Img", 0, 0, 10, 10);
    bitmap->SetPicture(TPicture(TBitmap(2, 2)));
    bitmap->SetSharedImage(false);
    auto* jpeg = sheet.Add<TPRJpegImage>("Img", 0, 0, 10, 10);
    jpeg->SetPicture(TPicture(reporttest::MakeJpeg(2, 2)));
    jpeg->SetSharedImage(false);

    TPReport report;
    report.OpenDocument();
    FillImageNames(*report.Document());
    EXPECT_EQ(MessageOf<Exception>([&] { report.PrintPage(*sheet.page); }), "image count over max value..");
    // The first print stopped at the bitmap. With it out of the way the second reaches the JPEG
    // item, which must run into the same limit.
    bitmap->SetPrintable(false);
    EXPECT_EQ(MessageOf<Exception>([&] { report.PrintPage(*sheet.page); }), "image count over max value..");
}

}  // namespace
