/*
 * Checks TJPEGImage in its two roles: holding a bitmap that is compressed when bytes are asked
 * for, and holding loaded JPEG bytes that are given back untouched. Sample and Compressed build
 * the test data in memory, and the damaged streams are made by editing a good one at known marker
 * positions. A failed load must throw and leave the earlier picture in place. The remaining tests
 * cover files and the exchange of pictures with TBitmap.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Cp1252.h"
#include "platform/JpegImage.h"

namespace {

// A colourful picture with some detail, so that quality settings matter.
TBitmap Sample(int width, int height)
{
    // Red grows with x, green with y, and blue wraps at 256: in a 40 x 24 picture the pixel (39,
    // 23) is RGB(248, 244, 60).
    TBitmap b(width, height, pf24bit);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.SetPixel(x, y, RGB(x * 255 / width, y * 255 / height, (x * 7 + y * 13) % 256));
    return b;
}

// A new TJPEGImage is used for each call, so no quality or held data carries over from one call to
// the next.
std::vector<std::uint8_t> Compressed(const TBitmap& b, int quality = TJPEGImage::kDefaultQuality)
{
    TJPEGImage jpeg;
    jpeg.SetCompressionQuality(quality);
    jpeg.Assign(b);
    return jpeg.SaveToBytes();
}

bool HasMarker(const std::vector<std::uint8_t>& data, std::uint8_t marker)
{
    // Coded JPEG data writes a 0 after an FF byte, so image data does not pass for a frame marker.
    // The bound is written i + 1 < size() because size() - 1 would wrap round for an empty vector.
    for (std::size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] == marker)
            return true;
    return false;
}

std::filesystem::path TempFolder()
{
    // The test info exists only while a test runs, so this cannot be called from outside one.
    // Process id and test name together keep parallel runs out of each other's folder.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::path(::testing::TempDir()) /
               ("valorix-jpeg-" + std::to_string(::getpid()) + "-" + info->name());
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(JpegImage, CompressesABitmapInColourBaselineOnDemand)
{
    TJPEGImage jpeg;
    EXPECT_TRUE(jpeg.Empty());
    EXPECT_EQ(jpeg.CompressionQuality(), 90);
    // Without a picture there are no bytes, and that is not an error.
    EXPECT_TRUE(jpeg.SaveToBytes().empty());

    jpeg.Assign(Sample(40, 24));
    EXPECT_FALSE(jpeg.Empty());
    EXPECT_EQ(jpeg.Width(), 40);
    EXPECT_EQ(jpeg.Height(), 24);
    const auto data = jpeg.SaveToBytes();
    // This has to be an ASSERT, as the next lines index into the data from both ends.
    ASSERT_GT(data.size(), 4u);
    // A JPEG stream opens with the start-of-image marker FF D8 and closes with the end-of-image
    // marker FF D9.
    EXPECT_EQ(data[0], 0xFF);
    EXPECT_EQ(data[1], 0xD8);
    EXPECT_EQ(data[data.size() - 2], 0xFF);
    EXPECT_EQ(data.back(), 0xD9);
    EXPECT_TRUE(HasMarker(data, 0xC0));   // baseline frame
    EXPECT_FALSE(HasMarker(data, 0xC2));  // not progressive
    EXPECT_EQ(jpeg.SaveToBytes(), data);  // compressed once, then held

    // Colour, channels in their places: blocks of red, green, blue and
    // yellow come back as such.
    TBitmap blocks(32, 32, pf24bit);
    // The index is row times 2 plus column: (20, 5) falls into square 1, green, and (5, 20) into
    // square 2, blue. Squares of 16 pixels line up with the 8 x 8 blocks of JPEG, even where
    // colour is stored at half resolution.
    const TColor colours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            blocks.SetPixel(x, y, colours[(y / 16) * 2 + x / 16]);
    TJPEGImage loaded;
    loaded.LoadFromBytes(Compressed(blocks));
    const TBitmap back = loaded.ToBitmap();
    EXPECT_EQ(back.PixelFormat(), pf24bit);
    ASSERT_EQ(back.Width(), 32);
    ASSERT_EQ(back.Height(), 32);
    for (int i = 0; i < 4; ++i) {
        // Reads the centre of each square, (24, 24) for i = 3. The coding is lossy, hence the
        // tolerance of 8 per channel.
        const TColor got = back.Pixel(8 + 16 * (i % 2), 8 + 16 * (i / 2));
        EXPECT_NEAR(RedOf(got), RedOf(colours[i]), 8) << i;
        EXPECT_NEAR(GreenOf(got), GreenOf(colours[i]), 8) << i;
        EXPECT_NEAR(BlueOf(got), BlueOf(colours[i]), 8) << i;
    }
}

TEST(JpegImage, QualityDecidesTheCompression)
{
    const TBitmap b = Sample(64, 64);
    const auto q80 = Compressed(b, 80);
    EXPECT_LT(Compressed(b, 20).size(), q80.size());
    EXPECT_LT(q80.size(), Compressed(b, 100).size());

    // Changing the quality of a held bitmap compresses it again.
    TJPEGImage jpeg;
    jpeg.Assign(b);
    // Compresses at the default quality of 90 first, so the bytes below can equal q80 only if the
    // new quality discards that result.
    jpeg.Compress();
    jpeg.SetCompressionQuality(80);
    EXPECT_EQ(jpeg.SaveToBytes(), q80);

    // Values just outside 1 to 100 throw, and the quality set before stays in force.
    EXPECT_THROW(jpeg.SetCompressionQuality(0), EInvalidOperation);
    EXPECT_THROW(jpeg.SetCompressionQuality(101), EInvalidOperation);
    EXPECT_EQ(jpeg.CompressionQuality(), 80);
}

TEST(JpegImage, SavesLoadedBytesUnchanged)
{
    auto data = Compressed(Sample(17, 9));
    // A comment segment right after SOI: kept, not re-encoded.
    const std::uint8_t comment[] = {0xFF, 0xFE, 0x00, 0x07, 'h', 'e', 'l', 'l', 'o'};
    data.insert(data.begin() + 2, std::begin(comment), std::end(comment));
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(data);
    EXPECT_EQ(jpeg.Width(), 17);
    EXPECT_EQ(jpeg.Height(), 9);
    // Loaded bytes are not compressed again, so a quality set afterwards must leave them alone.
    jpeg.SetCompressionQuality(10);
    EXPECT_EQ(jpeg.SaveToBytes(), data);

    std::vector<std::uint8_t> appended = {1, 2, 3};
    // This overload appends: the three bytes already there stay in front.
    jpeg.SaveToBytes(appended);
    EXPECT_EQ(appended.size(), data.size() + 3);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), appended.begin() + 3));

    TJPEGImage copy;
    copy.Assign(jpeg);
    EXPECT_EQ(copy.SaveToBytes(), data);
    // The cast to a reference throws std::bad_cast if the clone is of another class; the temporary
    // clone lives until the end of the full expression.
    EXPECT_EQ(dynamic_cast<TJPEGImage&>(*jpeg.Clone()).SaveToBytes(), data);
}

TEST(JpegImage, DamagedOrTruncatedDataIsAnErrorAndLeavesThePictureAsItWas)
{
    const auto good = Compressed(Sample(32, 32));
    // Twenty bytes cover the start marker and a plain 18-byte JFIF segment, so no frame or scan
    // follows.
    const auto header = std::vector<std::uint8_t>(good.begin(), good.begin() + 20);
    auto truncated =
        std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() * 2 / 3));
    auto noEnd = std::vector<std::uint8_t>(good.begin(), good.end() - 2);
    auto badMarker = good;
    badMarker[3] = 0x01;  // the APP0 marker replaced by an invalid one
    // Two marker bytes and two length bytes come first, which puts the class/index byte at i + 4.
    // 0x3F asks for class 3 and index 15, while JPEG knows only classes 0 and 1 and indices 0 to
    // 3.
    auto badHuffman = good;
    // Destroy the Huffman tables: every DHT segment's class/index byte.
    for (std::size_t i = 0; i + 4 < badHuffman.size(); ++i)
        if (badHuffman[i] == 0xFF && badHuffman[i + 1] == 0xC4)
            badHuffman[i + 4] = 0x3F;

    // The coded data of the scan: from after the start-of-scan segment to
    // the end marker.
    std::size_t scan = 0;
    // The length is big-endian and includes its own two bytes, so i + 2 + length is the first
    // coded byte. With 00 0C, usual for three components, that is i + 14.
    for (std::size_t i = 0; i + 3 < good.size() && scan == 0; ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xDA)
            scan = i + 2 + (static_cast<std::size_t>(good[i + 2]) << 8 | good[i + 3]);
    ASSERT_GT(scan, 0u);
    const std::vector<std::uint8_t> eoi = {0xFF, 0xD9};
    auto Spliced = [&](std::size_t keep, std::vector<std::uint8_t> tail) {
        auto out = std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(keep));
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    auto strayMarker = good;
    strayMarker.insert(strayMarker.begin() + static_cast<long>(scan + 4), {0xFF, 0xC4});
    // FF D0 is a restart marker, which belongs in a scan only if a restart interval was declared.
    auto strayRestart = good;
    strayRestart.insert(strayRestart.begin() + static_cast<long>(scan + 4), {0xFF, 0xD0});

    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not a jpeg", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"header only", header},
        {"truncated", truncated},
        {"no end marker", noEnd},
        {"bad marker", badMarker},
        {"bad huffman table", badHuffman},
        {"empty scan", Spliced(scan, eoi)},
        {"scan cut to a few bytes, end marker put back", Spliced(scan + 3, eoi)},
        {"another marker inside the scan", strayMarker},
        {"restart marker without a restart interval", strayRestart},
        {"scan without end marker, then garbage", Spliced(good.size() - 2, {0x12, 0x34})},
    };

    TJPEGImage jpeg;
    // A small picture that differs from the damaged ones in size, so that any trace of a failed
    // load shows in the width or the bytes.
    const auto before = Compressed(Sample(5, 3));
    jpeg.LoadFromBytes(before);
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        try {
            jpeg.LoadFromBytes(c.data);
            // ADD_FAILURE does not return as FAIL would, so the captured stderr is still collected
            // and the remaining cases run.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message().rfind("Image JPEG incorrecte : ", 0), 0u) << c.name << ": " << e.Message();
            // The prefix is 24 characters long; anything more means that a reason follows it.
            EXPECT_GT(e.Message().size(), 24u) << c.name;
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.name;
        EXPECT_EQ(jpeg.Width(), 5) << c.name;
        EXPECT_EQ(jpeg.SaveToBytes(), before) << c.name;
    }

    // The loop above has already checked that this load throws; here the exact reason matters.
    try {
        jpeg.LoadFromBytes(truncated);
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Image JPEG incorrecte : Premature end of JPEG file");
    }
}

TEST(JpegImage, FilesRoundTripAndMissingFilesAreFileErrors)
{
    const auto dir = TempFolder();
    const auto path = (dir / "picture.jpg").string();
    TJPEGImage jpeg;
    jpeg.Assign(Sample(8, 8));
    jpeg.SaveToFile(path);
    TJPEGImage loaded;
    loaded.LoadFromFile(path);
    EXPECT_EQ(loaded.SaveToBytes(), jpeg.SaveToBytes());

    try {
        loaded.LoadFromFile((dir / "missing.jpg").string());
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_NE(e.Message().find("missing.jpg"), std::string::npos);
    }
    // Saving does not create a missing folder.
    EXPECT_THROW(jpeg.SaveToFile((dir / "no-folder" / "x.jpg").string()), EFileError);
    std::filesystem::remove_all(dir);
}

TEST(JpegImage, BitmapsTakeOverJpegPicturesAndJpegPicturesTakeOverBitmaps)
{
    TBitmap indexed(3, 2, pf8bit);
    indexed.SetPixel(0, 0, RGB(255, 0, 0));
    TJPEGImage jpeg;
    jpeg.Assign(indexed);  // held as a 24-bit copy; the source stays
    EXPECT_EQ(indexed.PixelFormat(), pf8bit);
    EXPECT_EQ(jpeg.ToBitmap().PixelFormat(), pf24bit);
    EXPECT_EQ(jpeg.ToBitmap().Pixel(0, 0), RGB(255, 0, 0));

    TJPEGImage loaded;
    loaded.LoadFromBytes(Compressed(Sample(6, 4)));
    TBitmap bitmap(1, 1, pf1bit);
    // Assign replaces format and size too: a 1 x 1 one-bit bitmap becomes 6 x 4 in 24 bits.
    bitmap.Assign(loaded);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    EXPECT_EQ(bitmap.Width(), 6);
    EXPECT_EQ(bitmap.Height(), 4);

    TBitmap empty;
    empty.Assign(TJPEGImage());
    EXPECT_TRUE(empty.Empty());
}

}  // namespace
