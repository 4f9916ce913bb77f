#pragma once
// A JPEG picture over libjpeg: holds the bytes of a complete JPEG file, or a
// bitmap that it compresses (in colour, baseline) when its bytes are asked
// for.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Graphic.h"

// The pixel layouts TJPEGImage::CompressPixels reads, 8 bits a sample:
// blue, green, red (a 24-bit bitmap's rows); blue, green, red and a byte not
// read (a 32-bit 0xXXRRGGBB word in little-endian memory); that byte, red,
// green, blue (the same word in big-endian memory).
enum TJpegPixels { jpBgr24, jpBgrx32, jpXrgb32 };

class TJPEGImage : public TGraphic {
public:
    static constexpr int kDefaultQuality = 90;

    TJPEGImage();
    TJPEGImage(const TJPEGImage& other);
    TJPEGImage& operator=(const TJPEGImage& other);
    TJPEGImage(TJPEGImage&&) noexcept;
    TJPEGImage& operator=(TJPEGImage&&) noexcept;
    ~TJPEGImage() override;

    int Width() const override;
    int Height() const override;
    bool Empty() const override;
    std::string ClassName() const override { return "TJPEGImage"; }
    std::unique_ptr<TGraphic> Clone() const override;
    // Gives the bitmap the decoded pixels, 24 bits per pixel.
    void AssignTo(TBitmap& target) const override;

    // Takes a complete JPEG file after checking that all of it decodes: every
    // marker and table, and every coded value of every scan up to the end
    // marker, exactly as a full decoding reads them. Only the pixels are not
    // reconstructed (one per 8 x 8 block is, which costs next to nothing),
    // so what decoding refuses is refused here and nothing else.
    // A refused file (damaged, truncated, no JPEG at all; any bytes, of any
    // length, may be given) throws Exception "Image JPEG incorrecte : "
    // followed by libjpeg's reason, writes nothing to stderr, and leaves the
    // picture as it was. The bytes are copied; `data` is not kept.
    void LoadFromBytes(const std::uint8_t* data, std::size_t size);
    void LoadFromBytes(const std::vector<std::uint8_t>& data) { LoadFromBytes(data.data(), data.size()); }
    // As LoadFromBytes; a file that cannot be read throws EFileError.
    void LoadFromFile(const std::string& path);

    // Appends the complete JPEG file to out: the bytes the picture holds,
    // unchanged, or the compression of its bitmap. An empty picture appends
    // nothing.
    void SaveToBytes(std::vector<std::uint8_t>& out) const;
    std::vector<std::uint8_t> SaveToBytes() const;
    // The same bytes, without a copy; valid until the image changes.
    std::span<const std::uint8_t> Bytes() const;
    // Throws EFileError when the file cannot be written.
    void SaveToFile(const std::string& path) const;

    // Takes over a JPEG picture (a copy) or a bitmap (kept and compressed
    // on demand). Other pictures throw EConvertError.
    void Assign(const TGraphic& source);

    // 1 (smallest) to 100 (best); used when a bitmap is compressed. Other
    // values throw EInvalidOperation.
    int CompressionQuality() const { return quality_; }
    void SetCompressionQuality(int quality);

    // Compresses the held bitmap now, if it is not compressed yet.
    void Compress();
    // Compresses pixels the caller holds (rows from the top, `rowStride`
    // bytes apart) in colour, baseline, at CompressionQuality. The encoder
    // reads the rows in place: no copy and no reordering of the samples.
    // The picture then holds the JPEG bytes, as if loaded, and no bitmap. An
    // empty size throws EInvalidOperation.
    void CompressPixels(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t rowStride,
                        TJpegPixels layout);

    // The picture's pixels as a 24-bit bitmap.
    TBitmap ToBitmap() const;

private:
    // The complete JPEG file; empty while a held bitmap is not compressed.
    // Filled lazily by SaveToBytes, hence mutable.
    mutable std::vector<std::uint8_t> data_;
    // The bitmap assigned to the picture (24 bits per pixel), or null when
    // the picture was loaded from JPEG bytes.
    std::unique_ptr<TBitmap> bitmap_;
    int width_ = 0;  // of data_, when there is no bitmap_
    int height_ = 0;
    int quality_ = kDefaultQuality;
};
