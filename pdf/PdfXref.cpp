/*
 * Numbers indirect objects and serialises the cross-reference table, the header and the trailer.
 * AddObject appends an entry, so an object's number is its index in entries_ and index 0 stays the
 * free entry. Byte offsets and the table's own address are plain fields that callers must set
 * before WriteTo, since nothing here computes them.
 */
#include "pdf/PdfXref.h"

#include <charconv>
#include <cstring>

namespace {

// Writes ZeroPad(number, width) into `out`; returns the length.
std::size_t PadInto(std::int64_t number, int width, char* out)
{
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number < 0 ? 0 : number).ptr;
    const auto length = static_cast<int>(end - digits);
    // A longer number is written whole: 12345 at width 3 gets no zeros and returns 5.
    const int zeros = width > length ? width - length : 0;
    std::memset(out, '0', static_cast<std::size_t>(zeros));
    std::memcpy(out + zeros, digits, static_cast<std::size_t>(length));
    return static_cast<std::size_t>(zeros) + static_cast<std::size_t>(length);
}

}  // namespace

std::string ZeroPad(std::int64_t number, int width)
{
    std::string digits = std::to_string(number < 0 ? 0 : number);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

// --- TPdfXrefEntry ---

TPdfXrefEntry::TPdfXrefEntry() : generationNumber_(65535) {}

TPdfXrefEntry::TPdfXrefEntry(std::unique_ptr<TPdfObject> value)
    : generationNumber_(value->GenerationNumber()), value_(std::move(value))
{
}

void TPdfXrefEntry::WriteTo(TPdfWriteStream& stream) const
{
    // The longest line takes 34 bytes: 19 digits of offset, 10 of generation, two spaces, the
    // letter and CR LF.
    char line[64];
    // An offset still at its initial -1 is written as 0, so an untouched entry 0 reads "0000000000
    // 65535 f".
    std::size_t n = PadInto(byteOffset_, 10, line);
    line[n++] = ' ';
    n += PadInto(generationNumber_, 5, line + n);
    line[n++] = ' ';
    line[n++] = EntryType()[0];
    line[n++] = '\r';
    line[n++] = '\n';
    stream.Write(line, n);
}

// --- TPdfXref ---

TPdfXref::TPdfXref()
{
    entries_.emplace_back();
}

TPdfObject* TPdfXref::AddObject(std::unique_ptr<TPdfObject> object)
{
    if (!object || object->ObjectKind() != okDirect)
        throw EPdfInvalidOperation("AddObject --wrong object type.");
    TPdfObject* registered = object.get();
    entries_.emplace_back(std::move(object));
    // Count() already includes the new entry: the first object added makes it 2 and gets number 1.
    registered->SetObjectNumber(Count() - 1);
    return registered;
}

TPdfXrefEntry& TPdfXref::Entry(std::int32_t index)
{
    return const_cast<TPdfXrefEntry&>(static_cast<const TPdfXref&>(*this).Entry(index));
}

const TPdfXrefEntry& TPdfXref::Entry(std::int32_t index) const
{
    if (index < 0 || index >= Count())
        throw EPdfInvalidValue("Entry --index out of bounds.");
    return entries_[static_cast<std::size_t>(index)];
}

TPdfObject* TPdfXref::ObjectByNumber(std::int32_t number) const
{
    if (number < 0 || number >= Count())
        return nullptr;
    return entries_[static_cast<std::size_t>(number)].Value();
}

void TPdfXref::WriteTo(TPdfWriteStream& stream) const
{
    TPdfWriteStream table;
    // The heading takes at most 8 + 10 + 2 = 20 of the 32 extra bytes.
    table.Reserve(entries_.size() * 20 + 32);
    table.Write("xref\r\n0 ");
    table.WriteInt(Count());
    table.Write("\r\n");
    for (const TPdfXrefEntry& entry : entries_)
        entry.WriteTo(table);
    stream.Write(table.Bytes());
}

// --- TPdfHeader, TPdfTrailer ---

void TPdfHeader::WriteTo(TPdfWriteStream& stream) const
{
    stream.Write("%PDF-1.");
    stream.WriteInt(minor_);
    stream.Write(" \r\n");
}

TPdfTrailer::TPdfTrailer(TPdfObjectMgr* xref) : attributes_(xref)
{
    // WriteTo emits whatever Size then holds, so the real count has to be put in through
    // Attributes() first.
    attributes_.Add("Size", std::make_unique<TPdfNumber>(0));
}

void TPdfTrailer::WriteTo(TPdfWriteStream& stream)
{
    stream.Write("trailer\r\n");
    attributes_.WriteTo(stream);
    stream.Write("\r\nstartxref\r\n");
    stream.WriteInt(xrefAddress_);
    stream.Write("\r\n%%EOF\r\n");
}
