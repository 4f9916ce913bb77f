#include "platform/JpegImage.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "platform/Cp1252.h"
#include "platform/Exception.h"

namespace {

// libjpeg reports errors through error_exit, which must not return. It
// jumps back to Guarded below; nothing between the jump and its target may
// own resources, so the guarded bodies hold only plain locals and every
// libjpeg structure is freed by the owner objects outside them.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void ErrorExit(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// A warning means corrupt or missing data: a picture that decodes only in
// part must not pass as sound, so warnings fail like errors. Trace messages
// are dropped, and nothing is ever written to stderr.
void EmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        ErrorExit(cinfo);
}

void OutputMessage(j_common_ptr) {}

void InitErrors(ErrorManager& errors)
{
    jpeg_std_error(&errors.pub);
    errors.pub.error_exit = ErrorExit;
    errors.pub.emit_message = EmitMessage;
    errors.pub.output_message = OutputMessage;
    errors.message[0] = '\0';
}

void Fail(j_common_ptr cinfo, int code)
{
    cinfo->err->msg_code = code;
    (*cinfo->err->error_exit)(cinfo);
}

template <class Body>
bool Guarded(ErrorManager& errors, Body& body)
{
    if (setjmp(errors.jump))
        return false;
    body();
    return true;
}

// Source: the bytes given, all at once. Running out of them is an error
// rather than libjpeg's usual fake end-of-image marker.
void InitSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    Fail(reinterpret_cast<j_common_ptr>(cinfo), JWRN_JPEG_EOF);
    return FALSE;
}

void SkipInputData(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    if (static_cast<unsigned long>(count) > src->bytes_in_buffer)
        Fail(reinterpret_cast<j_common_ptr>(cinfo), JWRN_JPEG_EOF);
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// Destination: a malloc'ed buffer that doubles when full, freed by Encoder.
struct Destination {
    jpeg_destination_mgr pub;
    unsigned char* buffer = nullptr;
    std::size_t capacity = 0;
    std::size_t size = 0;
};

void InitDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
    dest->capacity = std::size_t{64} * 1024;
    // libjpeg's destination callbacks grow a C buffer with realloc and report
    // a failure through its error exit; ~Encoder frees it.
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc)
    dest->buffer = static_cast<unsigned char*>(std::malloc(dest->capacity));
    if (!dest->buffer)
        Fail(reinterpret_cast<j_common_ptr>(cinfo), JERR_OUT_OF_MEMORY);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = dest->capacity;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
    const std::size_t used = dest->capacity;
    // Grown in place where the allocator can: a vector would copy every time.
    // NOLINTNEXTLINE(cppcoreguidelines-no-malloc)
    auto* grown = static_cast<unsigned char*>(std::realloc(dest->buffer, dest->capacity * 2));
    if (!grown)
        Fail(reinterpret_cast<j_common_ptr>(cinfo), JERR_OUT_OF_MEMORY);
    dest->buffer = grown;
    dest->capacity *= 2;
    dest->pub.next_output_byte = dest->buffer + used;
    dest->pub.free_in_buffer = dest->capacity - used;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
    dest->size = dest->capacity - dest->pub.free_in_buffer;
}

std::string JpegError(const char* what, const ErrorManager& errors)
{
    return cp1252::FromUtf8(what) + errors.message;
}

class Decoder {
public:
    Decoder(const std::uint8_t* data, std::size_t size)
    {
        InitErrors(errors_);
        cinfo_.err = &errors_.pub;
        source_.next_input_byte = data;
        source_.bytes_in_buffer = size;
        source_.init_source = InitSource;
        source_.fill_input_buffer = FillInputBuffer;
        source_.skip_input_data = SkipInputData;
        source_.resync_to_restart = jpeg_resync_to_restart;
        source_.term_source = TermSource;
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder() { jpeg_destroy_decompress(&cinfo_); }

    // Reads the header and prepares decoding to RGB.
    void Start()
    {
        ReadHeader();
        auto body = [this] {
            cinfo_.out_color_space = JCS_RGB;
            jpeg_start_decompress(&cinfo_);
        };
        Run(body);
    }

    // After ReadHeader: prepares a decoding that reads every coded value as
    // a full one does (so it fails where that fails) but reconstructs only
    // one pixel of each 8 x 8 block, for checking.
    void StartChecking()
    {
        auto body = [this] {
            cinfo_.out_color_space = JCS_RGB;
            cinfo_.scale_num = 1;
            cinfo_.scale_denom = 8;
            cinfo_.do_fancy_upsampling = FALSE;
            jpeg_start_decompress(&cinfo_);
        };
        Run(body);
    }

    int Width() const { return static_cast<int>(cinfo_.output_width); }
    int Height() const { return static_cast<int>(cinfo_.output_height); }
    int ImageWidth() const { return static_cast<int>(cinfo_.image_width); }
    int ImageHeight() const { return static_cast<int>(cinfo_.image_height); }

    // Reads the header: every marker up to the first scan, checked as
    // decoding checks it.
    void ReadHeader()
    {
        auto body = [this] {
            jpeg_create_decompress(&cinfo_);
            cinfo_.src = &source_;
            jpeg_read_header(&cinfo_, TRUE);
        };
        Run(body);
    }

    // Decodes every row to the end of the image; with a target (a 24-bit
    // bitmap of the picture's size) the pixels go into it.
    void ReadRows(TBitmap* target)
    {
        std::uint8_t* pixels = target ? target->ScanLine(0) : nullptr;
        const std::size_t rowSize = target ? static_cast<std::size_t>(target->RowSize()) : 0;
        auto body = [this, pixels, rowSize] {
            JSAMPARRAY row = (*cinfo_.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo_), JPOOL_IMAGE,
                                                         cinfo_.output_width * 3, 1);
            while (cinfo_.output_scanline < cinfo_.output_height) {
                const JDIMENSION y = cinfo_.output_scanline;
                if (jpeg_read_scanlines(&cinfo_, row, 1) != 1)
                    break;
                if (!pixels)
                    continue;
                const JSAMPLE* rgb = row[0];
                std::uint8_t* bgr = pixels + y * rowSize;
                for (JDIMENSION x = 0; x < cinfo_.output_width; ++x, rgb += 3, bgr += 3) {
                    bgr[0] = rgb[2];
                    bgr[1] = rgb[1];
                    bgr[2] = rgb[0];
                }
            }
            jpeg_finish_decompress(&cinfo_);
        };
        Run(body);
    }

private:
    template <class Body>
    void Run(Body& body)
    {
        if (!Guarded(errors_, body))
            throw Exception(JpegError("Image JPEG incorrecte : ", errors_));
    }

    jpeg_decompress_struct cinfo_{};
    ErrorManager errors_{};
    jpeg_source_mgr source_{};
};

class Encoder {
public:
    Encoder()
    {
        InitErrors(errors_);
        cinfo_.err = &errors_.pub;
        dest_.pub.init_destination = InitDestination;
        dest_.pub.empty_output_buffer = EmptyOutputBuffer;
        dest_.pub.term_destination = TermDestination;
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    ~Encoder()
    {
        jpeg_destroy_compress(&cinfo_);
        std::free(dest_.buffer);  // NOLINT(cppcoreguidelines-no-malloc): the callbacks' C buffer
    }

    // A baseline colour JPEG file of pixels in one of the layouts; libjpeg
    // reads the rows where they are, in their own byte order.
    std::vector<std::uint8_t> Compress(const std::uint8_t* pixels, JDIMENSION width, JDIMENSION height,
                                       std::ptrdiff_t rowStride, J_COLOR_SPACE layout, int components,
                                       int quality)
    {
        auto body = [this, pixels, width, height, rowStride, layout, components, quality] {
            jpeg_create_compress(&cinfo_);
            cinfo_.dest = &dest_.pub;
            cinfo_.image_width = width;
            cinfo_.image_height = height;
            cinfo_.input_components = components;
            cinfo_.in_color_space = layout;
            jpeg_set_defaults(&cinfo_);
            jpeg_set_quality(&cinfo_, quality, TRUE);
            jpeg_start_compress(&cinfo_, TRUE);
            while (cinfo_.next_scanline < height) {
                JSAMPROW rows[1] = {const_cast<JSAMPLE*>(
                    pixels + static_cast<std::ptrdiff_t>(cinfo_.next_scanline) * rowStride)};
                jpeg_write_scanlines(&cinfo_, rows, 1);
            }
            jpeg_finish_compress(&cinfo_);
        };
        if (!Guarded(errors_, body))
            throw Exception(JpegError("Compression JPEG impossible : ", errors_));
        return {dest_.buffer, dest_.buffer + dest_.size};
    }

private:
    jpeg_compress_struct cinfo_{};
    ErrorManager errors_{};
    Destination dest_{};
};

}  // namespace

TJPEGImage::TJPEGImage() = default;

TJPEGImage::TJPEGImage(const TJPEGImage& other)
    : TGraphic(other),
      data_(other.data_),
      bitmap_(other.bitmap_ ? std::make_unique<TBitmap>(*other.bitmap_) : nullptr),
      width_(other.width_),
      height_(other.height_),
      quality_(other.quality_)
{
}

TJPEGImage& TJPEGImage::operator=(const TJPEGImage& other)
{
    if (this != &other) {
        TJPEGImage copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TJPEGImage::TJPEGImage(TJPEGImage&&) noexcept = default;
TJPEGImage& TJPEGImage::operator=(TJPEGImage&&) noexcept = default;
TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::Width() const
{
    return bitmap_ ? bitmap_->Width() : width_;
}

int TJPEGImage::Height() const
{
    return bitmap_ ? bitmap_->Height() : height_;
}

bool TJPEGImage::Empty() const
{
    return bitmap_ ? bitmap_->Empty() : data_.empty();
}

std::unique_ptr<TGraphic> TJPEGImage::Clone() const
{
    return std::make_unique<TJPEGImage>(*this);
}

void TJPEGImage::AssignTo(TBitmap& target) const
{
    target = ToBitmap();
}

void TJPEGImage::LoadFromBytes(const std::uint8_t* data, std::size_t size)
{
    Decoder decoder(data, size);
    decoder.ReadHeader();
    decoder.StartChecking();
    decoder.ReadRows(nullptr);
    std::vector<std::uint8_t> bytes(data, data + size);
    width_ = decoder.ImageWidth();
    height_ = decoder.ImageHeight();
    data_ = std::move(bytes);
    bitmap_.reset();
}

void TJPEGImage::LoadFromFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        throw EFileError(FormatMessage("Impossible d'ouvrir le fichier %s", path));
    const std::streamoff size = in.tellg();
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    in.seekg(0);
    if (!bytes.empty())
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || (size > 0 && in.gcount() != size))
        throw EFileError(FormatMessage("Impossible de lire le fichier %s", path));
    LoadFromBytes(bytes);
}

std::span<const std::uint8_t> TJPEGImage::Bytes() const
{
    if (data_.empty() && bitmap_ && !bitmap_->Empty())
        data_ = Encoder().Compress(bitmap_->ScanLine(0), static_cast<JDIMENSION>(bitmap_->Width()),
                                   static_cast<JDIMENSION>(bitmap_->Height()), bitmap_->RowSize(),
                                   JCS_EXT_BGR, 3, quality_);
    return data_;
}

void TJPEGImage::SaveToBytes(std::vector<std::uint8_t>& out) const
{
    const std::span<const std::uint8_t> bytes = Bytes();
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> TJPEGImage::SaveToBytes() const
{
    std::vector<std::uint8_t> out;
    SaveToBytes(out);
    return out;
}

void TJPEGImage::SaveToFile(const std::string& path) const
{
    const std::vector<std::uint8_t> bytes = SaveToBytes();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw EFileError(FormatMessage(cp1252::FromUtf8("Impossible de créer le fichier %s"), path));
}

void TJPEGImage::Assign(const TGraphic& source)
{
    if (&source == this)
        return;
    if (const auto* jpeg = dynamic_cast<const TJPEGImage*>(&source)) {
        *this = *jpeg;
        return;
    }
    const auto* bitmap = dynamic_cast<const TBitmap*>(&source);
    if (!bitmap)
        ThrowAssignError(source, ClassName());
    auto copy = std::make_unique<TBitmap>(*bitmap);
    copy->SetPixelFormat(pf24bit);
    bitmap_ = std::move(copy);
    data_.clear();
    width_ = height_ = 0;
}

void TJPEGImage::CompressPixels(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t rowStride,
                                TJpegPixels layout)
{
    if (width <= 0 || height <= 0)
        throw EInvalidOperation(cp1252::FromUtf8("Image vide : rien à compresser"));
    const J_COLOR_SPACE space = layout == jpBgr24    ? JCS_EXT_BGR
                                : layout == jpBgrx32 ? JCS_EXT_BGRX
                                                     : JCS_EXT_XRGB;
    const int components = layout == jpBgr24 ? 3 : 4;
    std::vector<std::uint8_t> bytes =
        Encoder().Compress(pixels, static_cast<JDIMENSION>(width), static_cast<JDIMENSION>(height), rowStride,
                           space, components, quality_);
    data_ = std::move(bytes);
    bitmap_.reset();
    width_ = width;
    height_ = height;
}

void TJPEGImage::SetCompressionQuality(int quality)
{
    if (quality < 1 || quality > 100)
        throw EInvalidOperation(cp1252::FromUtf8("Qualité JPEG hors limites"));
    if (quality == quality_)
        return;
    quality_ = quality;
    // A held bitmap is compressed again with the new quality; loaded bytes
    // stay as they are.
    if (bitmap_)
        data_.clear();
}

void TJPEGImage::Compress()
{
    std::vector<std::uint8_t> ignored;
    if (data_.empty())
        SaveToBytes(ignored);
}

TBitmap TJPEGImage::ToBitmap() const
{
    if (bitmap_)
        return *bitmap_;
    if (data_.empty())
        return TBitmap();
    Decoder decoder(data_.data(), data_.size());
    decoder.Start();
    TBitmap bitmap(decoder.Width(), decoder.Height(), pf24bit);
    decoder.ReadRows(&bitmap);
    return bitmap;
}
