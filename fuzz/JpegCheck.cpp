/*
 * Holds the picture loader to a second, stricter opinion of the same bytes. StrictDecode runs
 * libjpeg with its own error and source handlers, which leave by longjmp at the first warning or
 * missing byte. CheckJpeg calls it for the header alone to bound the work, lets TJPEGImage load
 * the input, then decodes in full what the loader accepted. The sizes, the drawn bitmap and the
 * saved bytes must then agree with the input.
 */
#include "fuzz/FuzzChecks.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "platform/Bitmap.h"
#include "platform/Exception.h"
#include "platform/JpegImage.h"

namespace fuzzcheck {
namespace {

// A decoder of its own, stricter than any viewer: every warning (corrupt
// data, a premature end) is a failure, and running out of bytes is one too,
// where libjpeg would otherwise paint the rest of the picture grey.
struct StrictErrors {
    // Must stay the first member: libjpeg keeps only a pointer to this part, and Abort casts it
    // back to the whole StrictErrors to reach the jump buffer.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void Abort(j_common_ptr cinfo)
{
    // Lands in the setjmp of StrictDecode, so it may run only while that call is active.
    // Destructors are not run on the way.
    std::longjmp(reinterpret_cast<StrictErrors*>(cinfo->err)->jump, 1);
}
void Message(j_common_ptr cinfo, int level)
{
    // libjpeg gives warnings the level -1 and trace messages 0 or more, so only warnings end the
    // decoding.
    if (level < 0)
        Abort(cinfo);
}
void Silent(j_common_ptr) {}
void NoOp(j_decompress_ptr) {}
boolean OutOfData(j_decompress_ptr cinfo)
{
    // The whole input is in the buffer from the start, so a call for more means it is cut short.
    // The return below only satisfies the signature, as Abort does not come back.
    Abort(reinterpret_cast<j_common_ptr>(cinfo));
    return FALSE;
}
void Skip(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    // Checked before the pointer moves. With 10 bytes left, a skip of 12 aborts; a skip of 10
    // empties the buffer and the next read ends in OutOfData.
    if (static_cast<unsigned long>(count) > cinfo->src->bytes_in_buffer)
        Abort(reinterpret_cast<j_common_ptr>(cinfo));
    cinfo->src->next_input_byte += count;
    cinfo->src->bytes_in_buffer -= static_cast<std::size_t>(count);
}

// The size is set as soon as the header is read, so it can be filled in while decoded is false.
// Without a readable header it stays 0 by 0.
struct StrictResult {
    bool headerRead = false;
    bool decoded = false;
    unsigned width = 0, height = 0;
};

// With `full` false only the header is read.
StrictResult StrictDecode(std::string_view bytes, bool full)
{
    // Written between setjmp and longjmp, so read back through volatile.
    volatile StrictResult result;
    jpeg_decompress_struct cinfo{};
    StrictErrors errors{};
    jpeg_source_mgr source{};
    // Fills in every default handler, so the three replacements must follow it. It also comes
    // before jpeg_create_decompress, which may already report an error.
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = Abort;
    errors.pub.emit_message = Message;
    errors.pub.output_message = Silent;
    source.next_input_byte = reinterpret_cast<const JOCTET*>(bytes.data());
    source.bytes_in_buffer = bytes.size();
    source.init_source = NoOp;
    source.fill_input_buffer = OutOfData;
    source.skip_input_data = Skip;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = NoOp;
    // Plain locals only between setjmp and longjmp; the structure is freed below.
    volatile bool created = false;
    // The first pass returns 0 and enters the block; an Abort returns here with 1, skips the block
    // and goes on to the cleanup with the flags reached so far.
    if (setjmp(errors.jump) == 0) {
        jpeg_create_decompress(&cinfo);
        created = true;
        // Set after the creation, which clears the structure except for its error handler.
        cinfo.src = &source;
        jpeg_read_header(&cinfo, TRUE);
        result.headerRead = true;
        result.width = cinfo.image_width;
        result.height = cinfo.image_height;
        if (full) {
            // Goes between the two calls: reading the header sets a default colour space, and
            // starting the decoder uses the choice. RGB gives the three bytes per pixel of the row
            // below.
            cinfo.out_color_space = JCS_RGB;
            jpeg_start_decompress(&cinfo);
            // The row belongs to libjpeg's image pool, so jpeg_destroy_decompress frees it even
            // after a jump.
            JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                        cinfo.output_width * 3, 1);
            while (cinfo.output_scanline < cinfo.output_height)
                if (jpeg_read_scanlines(&cinfo, row, 1) != 1)
                    Abort(reinterpret_cast<j_common_ptr>(&cinfo));
            // Reads on to the end marker, so a fault after the last row still counts; decoded is
            // set only once this returns.
            jpeg_finish_decompress(&cinfo);
            result.decoded = true;
        }
    }
    if (created)
        jpeg_destroy_decompress(&cinfo);
    StrictResult copy;
    copy.headerRead = result.headerRead;
    copy.decoded = result.decoded;
    copy.width = result.width;
    copy.height = result.height;
    return copy;
}

}  // namespace

std::string CheckJpeg(std::string_view input)
{
    // Pictures above 16 megapixels take long to decode and teach nothing more.
    const StrictResult header = StrictDecode(input, false);
    // Multiplied in 64 bits so the product cannot wrap. 4096 x 4096 is exactly the limit and goes
    // on. An unreadable header goes on too, to see how the loader takes it.
    if (header.headerRead && static_cast<std::uint64_t>(header.width) * header.height > (1u << 24))
        return {};

    TJPEGImage picture;
    try {
        picture.LoadFromBytes(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    } catch (const Exception&) {
        // A refusal must leave the new picture empty and 0 by 0, not half loaded.
        if (!picture.Empty() || picture.Width() != 0 || picture.Height() != 0)
            return "a refused picture changed the picture";
        return {};
    }
    const StrictResult strict = StrictDecode(input, true);
    if (!strict.decoded)
        return "an accepted picture does not decode in full without warnings";
    if (picture.Empty() || static_cast<unsigned>(picture.Width()) != strict.width ||
        static_cast<unsigned>(picture.Height()) != strict.height)
        return "an accepted picture states another size than it has";
    try {
        const TBitmap bitmap = picture.ToBitmap();
        if (static_cast<unsigned>(bitmap.Width()) != strict.width ||
            static_cast<unsigned>(bitmap.Height()) != strict.height)
            return "the bitmap of an accepted picture has another size";
    } catch (const Exception&) {
        return "an accepted picture fails when it is drawn";
    }
    // The sizes are compared first, as std::equal would otherwise read past the end of a shorter
    // input.
    std::vector<std::uint8_t> saved = picture.SaveToBytes();
    if (saved.size() != input.size() ||
        !std::equal(saved.begin(), saved.end(), reinterpret_cast<const std::uint8_t*>(input.data())))
        return "an accepted picture does not keep its bytes";
    return {};
}

}  // namespace fuzzcheck
