#include <gtest/gtest.h>

#include <chrono>
#include <clocale>
#include <cstdint>
#include <ctime>

#include "PdfTestSupport.h"
#include "pdf/PdfTypes.h"

namespace {

// WriteTo gives what stands inside a container: the value of a direct object, but just a reference
// such as 5 0 R for a numbered one.
std::string Written(TPdfObject& object)
{
    TPdfWriteStream out;
    object.WriteTo(out);
    return out.Bytes();
}

// A minimal object manager: numbers objects from 1 and owns them.
class TestMgr : public TPdfObjectMgr {
public:
    using TPdfObjectMgr::AddObject;
    // Numbers by the size after the push, so the first object is 1. The returned pointer does not
    // own the object; it stays valid when the vector grows, since only the unique_ptrs move.
    TPdfObject* AddObject(std::unique_ptr<TPdfObject> object) override
    {
        objects.push_back(std::move(object));
        objects.back()->SetObjectNumber(static_cast<std::int32_t>(objects.size()));
        return objects.back().get();
    }
    TPdfObject* ObjectByNumber(std::int32_t number) const override
    {
        // Number n is at index n - 1; 0, negative numbers and numbers past the end give null.
        return number >= 1 && number <= static_cast<std::int32_t>(objects.size()) ? objects[number - 1].get()
                                                                                  : nullptr;
    }
    std::vector<std::unique_ptr<TPdfObject>> objects;
};

TEST(PdfObjects, SimpleValuesWriteTheirPdfForms)
{
    TPdfNumber number;
    TPdfBoolean boolean;
    TPdfReal real;
    TPdfNull null;
    EXPECT_EQ(Written(number), "0");
    EXPECT_EQ(Written(boolean), "false");
    EXPECT_EQ(Written(real), "0");
    EXPECT_EQ(Written(null), "null");

    struct {
        TPdfObject* object;
        const char* bytes;
    } cases[] = {
        {new TPdfNumber(-5), "-5"},
        {new TPdfNumber(596), "596"},
        {new TPdfBoolean(true), "true"},
        {new TPdfReal(2.5), "2.5"},
        {new TPdfReal(3.0), "3"},
        {new TPdfReal(0.1), "0.1"},
        {new TPdfReal(-0.75), "-0.75"},
        {new TPdfReal(1.0 / 3), "0.333333333333333"},
        {new TPdfReal(123456789.125), "123456789.125"},
        {new TPdfReal(0.00001), "0.00001"},
        {new TPdfReal(1e15), "1000000000000000"},
        // Whole numbers of at most fifteen digits, and the rounding past them.
        {new TPdfReal(-120.0), "-120"},
        {new TPdfReal(999999999999999.0), "999999999999999"},
        {new TPdfReal(123456789012345.6), "123456789012346"},
        {new TPdfText("a(b)c\\d"), "(a\\(b\\)c\\\\d)"},
        {new TPdfText("x\r\ny"), "(x\\r\\ny)"},
        {new TPdfText("\t\b\f"), "(\\t\\b\\f)"},
        {new TPdfText("\xE9t\xE9\x01"), "(\xE9t\xE9\x01)"},
        {new TPdfText(""), "()"},
        {new TPdfName("A B/C"), "/A#20B#2FC"},
        {new TPdfName("\xE9"), "/#E9"},
        {new TPdfName(""), "/"},
        {new TPdfName("#%()<>[]{}~!"), "/#23#25#28#29#3C#3E#5B#5D#7B#7D~!"},
    };
    for (auto& c : cases) {
        std::unique_ptr<TPdfObject> owned(c.object);
        EXPECT_EQ(Written(*owned), c.bytes);
    }
}

TEST(PdfObjects, RealsIgnoreTheLocaleDecimalSeparator)
{
    // A French locale the build makes once (tests/pdf/CMakeLists.txt): the
    // machine may have none installed.
    const std::string locales = VALORIX_BINARY_DIR "/tests/pdf/locale";
    // Set before setlocale, because the C library looks for the locale files there.
    setenv("LOCPATH", locales.c_str(), 1);
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale may overwrite the string it returned.
    const std::string saved = old ? old : "C";
    // A failed setlocale leaves the locale as it was, so only LOCPATH needs to be undone before
    // skipping.
    if (!std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        unsetenv("LOCPATH");
        GTEST_SKIP() << "no French locale in " << locales << " (localedef.log there says why)";
    }
    char probe[16];
    // Proves that the comma is in force; without it the checks below would pass in any locale.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");  // the C library now writes a comma

    TPdfReal real(1.5);
    EXPECT_EQ(Written(real), "1.5");
    EXPECT_EQ(FormatReal(12.346), "12.35");
    EXPECT_EQ(RealToString(0.00001), "0.00001");
    // The locale belongs to the whole process and would reach later tests. The checks above are
    // EXPECTs, so a failed one does not jump over this.
    std::setlocale(LC_NUMERIC, saved.c_str());
    unsetenv("LOCPATH");
}

// GCC says AddressSanitizer with __SANITIZE_ADDRESS__, clang with __has_feature.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VALORIX_TEST_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VALORIX_TEST_ADDRESS_SANITIZER)
// The object pool would keep a freed object's block readable; under the
// sanitizer objects bypass it, so that a use after free is reported.
TEST(PdfObjectsDeathTest, UseAfterFreeIsReportedUnderAddressSanitizer)
{
    // A plain read of the freed bytes: a member call would meet the
    // undefined-behaviour sanitizer's check of the object's type first.
    EXPECT_DEATH(
        {
            auto* number = new TPdfNumber(7);
            const volatile char* volatile bytes = reinterpret_cast<const volatile char*>(number);
            delete number;
            (void)bytes[sizeof(void*)];
        },
        "heap-use-after-free");
}
#endif

TEST(PdfObjects, ReferencesAndDefinitions)
{
    TPdfDictionary dict;
    // A number makes the object indirect: WriteTo then gives the reference, and WriteDefinition
    // the body between obj and endobj.
    dict.SetObjectNumber(5);
    EXPECT_EQ(dict.ObjectKind(), okIndirect);
    EXPECT_EQ(Written(dict), "5 0 R");
    TPdfWriteStream out;
    dict.WriteDefinition(out);
    EXPECT_EQ(out.Bytes(), "5 0 obj\r\n<<\r\n>>\r\nendobj\r\n");

    // A virtual object is just a number that stands for an object elsewhere; it is written as a
    // reference.
    auto ref = TPdfObject::CreateVirtual(9);
    EXPECT_EQ(ref->ObjectKind(), okVirtual);
    EXPECT_EQ(Written(*ref), "9 0 R");

    // An object without a number reports -1. Neither it nor a virtual reference has a definition
    // to write, so both calls below are refused with the same message.
    TPdfNumber direct;
    EXPECT_EQ(direct.ObjectNumber(), -1);
    try {
        direct.WriteDefinition(out);
        FAIL();
    } catch (const EPdfInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "internal error wrong object type");
    }
    try {
        ref->WriteDefinition(out);
        FAIL();
    } catch (const EPdfInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "internal error wrong object type");
    }
    // Virtual objects come from CreateVirtual. The constructor's error is to be a plain Exception,
    // unlike the two above, so EPdfInvalidOperation has a handler of its own that fails.
    try {
        TPdfVirtualObject bad;
        FAIL();
    } catch (const EPdfInvalidOperation&) {
        FAIL() << "wrong class";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "virtualObject must be create by CreateVirtual method.");
    }
}

TEST(PdfArrays, AddStoresDirectObjectsOnceAndReferencesEveryTime)
{
    TPdfArray empty;
    EXPECT_EQ(Written(empty), "[]");
    // Plain numbers need no manager. Each item is followed by a space, also before the closing
    // bracket.
    TPdfArray box(nullptr, {0, 0, 596, 842});
    EXPECT_EQ(Written(box), "[0 0 596 842 ]");

    TestMgr mgr;
    TPdfArray array(&mgr);
    // The array owns the name and hands back a plain pointer. Adding that pointer again changes
    // nothing, so the count stays 1.
    TPdfName* name = array.Add(std::make_unique<TPdfName>("X"));
    array.Add(name);
    EXPECT_EQ(array.Count(), 1u);
    // A direct object the array does not own is refused: a pointer never
    // hands an object over.
    TPdfName stranger("Y");
    EXPECT_EQ(testsupport::MessageOf<EPdfInvalidValue>([&] { array.Add(&stranger); }),
              "internal error. wrong object.");
    EXPECT_EQ(array.Count(), 1u);

    auto* indirect = mgr.AddObject(std::make_unique<TPdfNumber>(3));
    // A numbered object is stored as a reference each time, so it may appear twice, and Item looks
    // the object up through the manager.
    array.Add(indirect);
    array.Add(indirect);
    EXPECT_EQ(Written(array), "[/X 1 0 R 1 0 R ]");
    EXPECT_EQ(array.Item(1), indirect);

    // Long arrays keep the same rule (identity set instead of a scan).
    for (int i = 0; i < 40; ++i)
        array.Add(std::make_unique<TPdfNumber>(i));
    // After the name and two references, index 20 holds the number 17. Adding it again leaves the
    // count at 3 + 40 = 43, while another reference makes it 44.
    TPdfObject* item = array.Item(20);
    array.Add(item);
    EXPECT_EQ(array.Count(), 43u);
    array.Add(indirect);
    EXPECT_EQ(array.Count(), 44u);
}

TEST(PdfArrays, ReferencesNeedAManagerAndNameItemsCanBeRemoved)
{
    TestMgr mgr;
    auto* registered = mgr.AddObject(std::make_unique<TPdfName>("DCTDecode"));
    // Without a manager the reference is stored but cannot be followed, so both lookups give null.
    TPdfArray lonely(nullptr);
    lonely.Add(registered);
    EXPECT_EQ(lonely.Item(0), nullptr);
    EXPECT_EQ(lonely.FindNameItem("DCTDecode"), nullptr);

    TPdfArray refs(nullptr);
    EXPECT_EQ(refs.Add(TPdfObject::CreateVirtual(9)), nullptr);  // a given-up reference is replaced
    EXPECT_EQ(Written(refs), "[9 0 R ]");

    TPdfArray filters(&mgr);
    filters.Add(std::make_unique<TPdfName>("FlateDecode"));
    filters.Add(registered);
    // Names are found through references too, and upper and lower case differ.
    EXPECT_EQ(filters.FindNameItem("DCTDecode"), registered);
    EXPECT_EQ(filters.FindNameItem("dctdecode"), nullptr);
    EXPECT_TRUE(filters.RemoveNameItem("FlateDecode"));
    EXPECT_FALSE(filters.RemoveNameItem("FlateDecode"));
    EXPECT_EQ(Written(filters), "[1 0 R ]");
    EXPECT_TRUE(filters.RemoveNameItem("DCTDecode"));
    EXPECT_EQ(registered->Value(), "DCTDecode");  // the registered name lives on
    EXPECT_EQ(Written(filters), "[]");
}

TEST(PdfDictionaries, AddReplacesAndMovesTheKeyToTheEnd)
{
    TPdfDictionary empty;
    EXPECT_EQ(Written(empty), "<<\r\n>>");

    TestMgr mgr;
    TPdfDictionary dict(&mgr);
    dict.Add("Type", std::make_unique<TPdfName>("Page"));
    dict.Add("Count", std::make_unique<TPdfNumber>(2));
    // The new value takes the key to the end: Type was added before Count but is written after it.
    dict.Add("Type", std::make_unique<TPdfName>("Pages"));
    auto* target = mgr.AddObject(std::make_unique<TPdfDictionary>(&mgr));
    dict.Add("Parent", target);
    // Internal entries can be found but are left out of the written dictionary.
    dict.AddInternal("Secret", std::make_unique<TPdfNumber>(7));
    EXPECT_EQ(Written(dict), "<<\r\n/Count 2\r\n/Type /Pages\r\n/Parent 1 0 R\r\n>>");
    EXPECT_EQ(dict.FindNumber("Secret")->Value(), 7);
    EXPECT_EQ(dict.FindDictionary("Parent"), target);
    EXPECT_EQ(dict.Find("type"), nullptr);
    EXPECT_EQ(dict.FindNumber("Type"), nullptr);  // typed lookups check the type
    EXPECT_EQ(TypeOf(&dict), "Pages");
    EXPECT_EQ(TypeOf(target), "");

    dict.Remove("Count");
    // Removing a key that is not there does nothing.
    dict.Remove("Missing");
    EXPECT_EQ(Written(dict), "<<\r\n/Type /Pages\r\n/Parent 1 0 R\r\n>>");

    // Adding a key's own value again keeps the value alive.
    TPdfObject* type = dict.Find("Type");
    dict.Add("Type", type);
    EXPECT_EQ(Written(dict), "<<\r\n/Parent 1 0 R\r\n/Type /Pages\r\n>>");

    TPdfDictionary lonely(nullptr);
    lonely.Add("Ref", target);
    // As in arrays, a reference without a manager is written but cannot be followed.
    EXPECT_EQ(lonely.Find("Ref"), nullptr);
    EXPECT_EQ(Written(lonely), "<<\r\n/Ref 1 0 R\r\n>>");
}

TEST(PdfDictionaries, NullValueIsRefusedAfterTheOldKeyWasRemoved)
{
    TPdfDictionary dict;
    dict.Add("A", std::make_unique<TPdfNumber>(1));
    dict.Add("B", std::make_unique<TPdfNumber>(2));
    // One pass for each way of adding. The old entry goes before the null is refused, so after
    // both errors A and B are gone and the count is 0. The cast picks the overload that takes a
    // plain pointer.
    for (bool internal : {false, true}) {
        try {
            if (internal)
                dict.AddInternal("B", nullptr);
            else
                dict.Add("A", static_cast<TPdfObject*>(nullptr));
            FAIL();
        } catch (const EPdfInvalidValue& e) {
            EXPECT_STREQ(e.what(), "internal error. wrong object.");
        }
    }
    EXPECT_EQ(dict.Count(), 0u);
    EXPECT_EQ(Written(dict), "<<\r\n>>");
}

TEST(PdfDictionaries, LargeDictionariesKeepOrderThroughManyReplacements)
{
    TPdfDictionary dict;
    std::string expected;
    for (int i = 0; i < 50; ++i)
        dict.Add("K" + std::to_string(i), std::make_unique<TPdfNumber>(i));
    // Replace the even keys (they move to the end) and remove every third.
    for (int i = 0; i < 50; i += 2)
        dict.Add("K" + std::to_string(i), std::make_unique<TPdfNumber>(-i));
    // Multiples of three go from both groups, for example K3, never replaced, and K6, which had
    // moved to the end.
    for (int i = 0; i < 50; i += 3)
        dict.Remove("K" + std::to_string(i));
    // The odd keys kept their first places, so K1, K5, K7 come first; the replaced even keys
    // follow with negative values, K2 -2, K4 -4, K8 -8.
    for (int i = 1; i < 50; i += 2)
        if (i % 3 != 0)
            expected += "/K" + std::to_string(i) + " " + std::to_string(i) + "\r\n";
    for (int i = 0; i < 50; i += 2)
        if (i % 3 != 0)
            expected += "/K" + std::to_string(i) + " " + std::to_string(-i) + "\r\n";
    EXPECT_EQ(Written(dict), "<<\r\n" + expected + ">>");
    EXPECT_EQ(dict.FindNumber("K4")->Value(), -4);
    EXPECT_EQ(dict.Find("K3"), nullptr);
}

TEST(PdfStreams, LengthIsSetAndFlateDecodeDropped)
{
    // Length and Filter come with the stream; Length gets its value, here 12, when the stream is
    // written.
    TPdfStream stream;
    stream.Data().Write("0123456789AB");
    EXPECT_EQ(Written(stream), "<<\r\n/Length 12\r\n/Filter []\r\n>>\r\nstream\r\n0123456789AB\nendstream");

    TPdfImage image;
    TPdfArray* filter = image.Attributes().FindArray("Filter");
    filter->Add(std::make_unique<TPdfName>("FlateDecode"));
    filter->Add(std::make_unique<TPdfName>("DCTDecode"));
    image.Data().Write("\xFF\xD8", 2);
    EXPECT_EQ(Written(image),
              "<<\r\n/Length 2\r\n/Filter [/DCTDecode ]\r\n>>\r\nstream\r\n\xFF\xD8\nendstream");
    EXPECT_EQ(image.Attributes().FindNumber("Length")->Value(), 2);
    // The data goes out as it is held, so FlateDecode is taken out of the filter array itself, not
    // just left out of the text. DCTDecode stays.
    EXPECT_EQ(filter->Count(), 1u);

    // Binary objects write their bytes as given, brackets included, with nothing added.
    TPdfBinary binary;
    binary.Data().Write("<00 FF >");
    EXPECT_EQ(Written(binary), "<00 FF >");
}

TEST(PdfFunctions, TextHelpers)
{
    EXPECT_EQ(HexOfBytes("en"), "656E");
    // The length 2 keeps the leading zero byte, which would otherwise end the text.
    EXPECT_EQ(HexOfBytes(std::string_view("\x00\xFF", 2)), "00FF");
    // Byte order mark FEFF, then the language "en" (65 6E) between two escape characters 001B.
    EXPECT_EQ(LanguagePrefix(), "FEFF001B656E001B");
    // Four hex digits per character, high byte first. The euro sign is 80 in cp1252 but 20AC in
    // Unicode; 81, which has no character, becomes 0081.
    EXPECT_EQ(HexOfUtf16("A\x80\xE9\x81"), "004120AC00E90081");
    // cp1252 has one byte per character, so even high bytes count as single.
    EXPECT_FALSE(HasMultiByteChar("\x81\x82\xE9\xFF"));
    EXPECT_EQ(EscapeLiteral("()\\\r\n\t\b\f\x01\xE9"), "\\(\\)\\\\\\r\\n\\t\\b\\f\x01\xE9");
    // A long text is escaped in pieces: escapes on either side of a piece's end.
    std::string longText(1500, 'a'), longEscaped(1500, 'a');
    for (std::size_t at : {511u, 512u, 1023u, 1499u}) {
        longText[at] = '(';
        longEscaped[at] = '(';
    }
    // From the back, so that an inserted backslash does not shift the positions still to come.
    for (std::size_t at : {1499u, 1023u, 512u, 511u})
        longEscaped.insert(at, 1, '\\');
    EXPECT_EQ(EscapeLiteral(longText), longEscaped);
    EXPECT_EQ(EscapeName("A B/C"), "A#20B#2FC");
    EXPECT_EQ(CharCount(""), 0);
    EXPECT_EQ(CharCount("abc"), 3);
    EXPECT_EQ(CharCount("Hello"), 5);
    const TPdfBox box = MakeBox(1, 2, 3, 4);
    EXPECT_EQ(box.Left, 1);
    EXPECT_EQ(box.Top, 2);
    EXPECT_EQ(box.Right, 3);
    EXPECT_EQ(box.Bottom, 4);
}

TEST(PdfFunctions, FormatRealRoundsToHundredthsHalfUp)
{
    // Exact halves go up, towards the larger number: 0.125 is 12.5 hundredths and gives 0.13,
    // while -0.125 gives -0.12. Trailing zeros are dropped, -0.004 must not become "-0", and 1e20,
    // too large for a 64-bit integer, is still written in full.
    struct {
        double value;
        const char* text;
    } cases[] = {
        {10, "10"},
        {12.346, "12.35"},
        {0.004, "0"},
        {-1.234, "-1.23"},
        {595.276, "595.28"},
        {0.125, "0.13"},
        {-0.125, "-0.12"},
        {-2.5, "-2.5"},
        {8.5, "8.5"},
        {-0.004, "0"},
        {791.5, "791.5"},
        {0.5, "0.5"},
        {1e20, "100000000000000000000"},
        {-7, "-7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatReal(c.value), c.text) << c.value;
}

TEST(PdfFunctions, DateStringIsTheLocalTimeOfTheCall)
{
    // The clock DateString reads: time() may lag it by a tick (a coarse clock).
    auto now = [] { return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()); };
    // The second may change during the call, so the time is taken before and after, and either one
    // is accepted below.
    const std::time_t before = now();
    const std::string text = DateString(1000.0);  // a date of 1902 is ignored
    const std::time_t after = now();
    // "D:" and 14 digits, from the year down to the seconds.
    ASSERT_EQ(text.size(), 16u);
    EXPECT_EQ(text.substr(0, 2), "D:");
    char expected[2][32];
    for (int i = 0; i < 2; ++i) {
        const std::time_t t = i == 0 ? before : after;
        std::tm parts{};
        localtime_r(&t, &parts);
        std::strftime(expected[i], sizeof expected[i], "D:%Y%m%d%H%M%S", &parts);
    }
    EXPECT_TRUE(text == expected[0] || text == expected[1]) << text;
}

// A document made again at the moment of another (a re-run's comparison)
// reads that moment back from its date and writes it again.
TEST(PdfFunctions, DatesReadBackAndWrittenAtAFixedMoment)
{
    struct Case {
        const char* text;
        bool read;
        int year, second;
        long offset;
    };
    const Case cases[] = {
        {"D:20240315093007", true, 2024, 7, 0},
        {"D:20240315093007Z", true, 2024, 7, 0},
        {"D:20240315093007+01'00'", true, 2024, 7, 3600},
        {"D:20240315093007-05'30'", true, 2024, 7, -19800},
        {"D:2024031509300", false, 0, 0, 0},
        {"20240315093007", false, 0, 0, 0},
        {"D:2024031509300x", false, 0, 0, 0},
        {"D:20240315093007+0100", false, 0, 0, 0},
        {"D:20240315093007Zjunk", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TWritingTime time;
        EXPECT_EQ(ReadDateString(c.text, time), c.read) << c.text;
        if (!c.read)
            continue;
        EXPECT_EQ(time.Parts.Year, c.year) << c.text;
        EXPECT_EQ(time.Parts.Month, 3) << c.text;
        EXPECT_EQ(time.Parts.Day, 15) << c.text;
        EXPECT_EQ(time.Parts.Hour, 9) << c.text;
        EXPECT_EQ(time.Parts.Minute, 30) << c.text;
        EXPECT_EQ(time.Parts.Second, c.second) << c.text;
        EXPECT_EQ(time.OffsetSeconds, c.offset) << c.text;
        const TWritingTimeScope at(time);
        EXPECT_EQ(DateString(0), "D:20240315093007") << c.text;
    }
    EXPECT_NE(DateString(0), "D:20240315093007");  // the scope is over
}

}  // namespace
