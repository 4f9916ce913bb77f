/*
 * Checks the cross-reference table, the header and the trailer against their exact bytes, then the
 * streams they are written through. Objects get their numbers from AddObject; byte offsets are set
 * by hand before WriteTo, so the table can be tested without saving a document. The last tests
 * cover the write buffer in front of a sink, overwriting in a memory stream and a file that cannot
 * be created.
 */
#include <gtest/gtest.h>

#include "PdfTestSupport.h"
#include "pdf/PdfXref.h"

using pdftest::MessageOf;

namespace {

TEST(PdfXref, NewTableHoldsOnlyTheFreeEntry)
{
    TPdfXref xref;
    EXPECT_EQ(xref.Count(), 1);
    EXPECT_EQ(xref.Entry(0).EntryType(), "f");
    EXPECT_EQ(xref.Entry(0).Value(), nullptr);
    EXPECT_EQ(xref.ObjectByNumber(0), nullptr);
    EXPECT_EQ(xref.ObjectByNumber(5), nullptr);
    TPdfWriteStream out;
    xref.WriteTo(out);
    EXPECT_EQ(out.Bytes(), "xref\r\n0 1\r\n0000000000 65535 f\r\n");
}

TEST(PdfXref, ObjectsAreNumberedInOrderAndRefusedTwice)
{
    TPdfXref xref;
    auto* first = xref.AddObject(std::make_unique<TPdfDictionary>(&xref));
    auto* second = xref.AddObject(std::make_unique<TPdfNumber>(4));
    EXPECT_EQ(first->ObjectNumber(), 1);
    EXPECT_EQ(first->ObjectKind(), okIndirect);
    EXPECT_EQ(second->ObjectNumber(), 2);
    EXPECT_EQ(xref.ObjectByNumber(2), second);
    EXPECT_EQ(xref.Entry(2).EntryType(), "n");
    // -1 marks an offset that is not known yet; both entries get real ones below, before the table
    // is written.
    EXPECT_EQ(xref.Entry(2).ByteOffset(), -1);

    // Only direct objects are taken over: a registered one is never held by
    // a unique_ptr, a reference or null is refused.
    EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] { xref.AddObject(TPdfObject::CreateVirtual(1)); }),
              "AddObject --wrong object type.");
    EXPECT_EQ(MessageOf<EPdfInvalidOperation>([&] { xref.AddObject(std::unique_ptr<TPdfObject>()); }),
              "AddObject --wrong object type.");
    // The free entry and two objects: the refused calls added nothing.
    EXPECT_EQ(xref.Count(), 3);
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { xref.Entry(3); }), "Entry --index out of bounds.");
    EXPECT_EQ(MessageOf<EPdfInvalidValue>([&] { xref.Entry(-1); }), "Entry --index out of bounds.");

    xref.Entry(1).SetByteOffset(11);
    xref.Entry(2).SetByteOffset(1234567);
    TPdfWriteStream out;
    xref.WriteTo(out);
    EXPECT_EQ(out.Bytes(),
              "xref\r\n0 3\r\n0000000000 65535 f\r\n0000000011 00000 n\r\n0001234567 00000 n\r\n");
}

TEST(PdfXref, ZeroPad)
{
    // A negative number comes out as zeros, and one longer than the width is kept whole: 123 at
    // width 2 stays 123.
    EXPECT_EQ(ZeroPad(-1, 10), "0000000000");
    EXPECT_EQ(ZeroPad(123, 2), "123");
    EXPECT_EQ(ZeroPad(11, 10), "0000000011");
    EXPECT_EQ(ZeroPad(65535, 5), "65535");
    EXPECT_EQ(ZeroPad(0, 5), "00000");
}

TEST(PdfXref, HeaderAndTrailer)
{
    TPdfHeader header;
    TPdfWriteStream out;
    header.WriteTo(out);
    EXPECT_EQ(out.Bytes(), "%PDF-1.2 \r\n");
    // Eight characters, the trailing space and CR LF make 11.
    EXPECT_EQ(out.Size(), 11u);

    TPdfXref xref;
    auto* catalog = xref.AddObject(std::make_unique<TPdfDictionary>(&xref));
    TPdfTrailer trailer(&xref);
    trailer.Attributes().Add("Root", catalog);
    // The trailer already has a Size entry, so only its value is set: 2, for the free entry and
    // the catalog.
    trailer.Attributes().FindNumber("Size")->SetValue(xref.Count());
    trailer.SetXrefAddress(669);
    TPdfWriteStream written;
    trailer.WriteTo(written);
    EXPECT_EQ(written.Bytes(),
              "trailer\r\n<<\r\n/Size 2\r\n/Root 1 0 R\r\n>>\r\nstartxref\r\n669\r\n%%EOF\r\n");
}

TEST(PdfWriteStreams, PositionCountsBytesHandedToTheSink)
{
    TPdfMemoryStream sink;
    TPdfWriteStream out(sink, 8);
    out.Write("abc");
    // Three bytes fit in the block of 8, so the sink has seen nothing yet.
    EXPECT_EQ(sink.Bytes(), "");
    out.Write("defgh");               // fills the block exactly
    out.Write("ijklmnopqrstuvwxyz");  // larger than a block: written through
    out.Put('!');
    // 3 + 5 + 18 + 1 = 27, whether or not the bytes have left the block.
    EXPECT_EQ(out.Position(), 27);
    out.Flush();
    EXPECT_EQ(sink.Bytes(), "abcdefghijklmnopqrstuvwxyz!");

    // Writing inside a memory stream overwrites; past its end it extends.
    sink.Seek(1);
    sink.Write("BC");
    EXPECT_EQ(sink.Bytes().substr(0, 4), "aBCd");
    // Two bytes replaced inside the stream leave its size at 27.
    EXPECT_EQ(sink.Size(), 27);
}

TEST(PdfWriteStreams, FileStreamReportsAFolderThatDoesNotExist)
{
    pdftest::TempDir dir;
    // Nothing creates the subfolder, so opening must fail, and the error has to name the path.
    const std::string path = dir.File("missing/x.pdf").string();
    const std::string message = MessageOf<EFileError>([&] { TPdfFileStream stream(path); });
    EXPECT_NE(message.find(path), std::string::npos) << message;
}

}  // namespace
