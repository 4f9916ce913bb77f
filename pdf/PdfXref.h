#pragma once
// The cross-reference table that numbers and owns a document's indirect
// objects, and the fixed pieces around the object definitions of a file:
// the header line and the trailer.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/PdfTypes.h"

// One line of the table: "n" for an object in use (which the entry owns),
// "f" for the free entry 0.
class TPdfXrefEntry {
public:
    // The free entry.
    TPdfXrefEntry();
    // An entry in use, owning `value`.
    explicit TPdfXrefEntry(std::unique_ptr<TPdfObject> value);

    // "n" or "f".
    std::string_view EntryType() const { return value_ ? "n" : "f"; }
    // Offsets are held in 64 bits so that a file past 2 GB still gets a
    // correct table; the line has room for ten digits.
    std::int64_t ByteOffset() const { return byteOffset_; }
    void SetByteOffset(std::int64_t offset) { byteOffset_ = offset; }
    std::int32_t GenerationNumber() const { return generationNumber_; }
    TPdfObject* Value() const { return value_.get(); }

    // The 20-byte line "oooooooooo ggggg t\r\n".
    void WriteTo(TPdfWriteStream& stream) const;

private:
    std::int64_t byteOffset_ = -1;
    std::int32_t generationNumber_;
    std::unique_ptr<TPdfObject> value_;  // null for the free entry
};

class TPdfXref : public TPdfObjectMgr {
public:
    TPdfXref();

    using TPdfObjectMgr::AddObject;
    // Takes over a direct object and numbers it with its entry's index.
    // Refuses anything else with "AddObject --wrong object type.".
    TPdfObject* AddObject(std::unique_ptr<TPdfObject> object) override;
    TPdfObject* ObjectByNumber(std::int32_t number) const override;

    // Entries including the free entry 0.
    std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
    // Fails with "Entry --index out of bounds." outside 0..Count()-1.
    TPdfXrefEntry& Entry(std::int32_t index);
    const TPdfXrefEntry& Entry(std::int32_t index) const;

    // "xref", the subsection header and every entry line, assembled first
    // and written in one piece.
    void WriteTo(TPdfWriteStream& stream) const;

private:
    std::vector<TPdfXrefEntry> entries_;
};

class TPdfHeader {
public:
    // "%PDF-1.2 \r\n", or the later version that a feature of the document
    // asked for.
    void WriteTo(TPdfWriteStream& stream) const;
    // Makes the version 1.`minor` at least (a shading needs 1.3).
    void RequireMinorVersion(int minor)
    {
        if (minor > minor_)
            minor_ = minor;
    }
    int MinorVersion() const { return minor_; }

private:
    int minor_ = 2;
};

class TPdfTrailer {
public:
    // `xref` (not owned) becomes the object manager of the attributes.
    explicit TPdfTrailer(TPdfObjectMgr* xref);

    TPdfDictionary& Attributes() { return attributes_; }
    std::int64_t XrefAddress() const { return xrefAddress_; }
    void SetXrefAddress(std::int64_t address) { xrefAddress_ = address; }

    void WriteTo(TPdfWriteStream& stream);

private:
    TPdfDictionary attributes_;
    std::int64_t xrefAddress_ = 0;
};

// The decimal form of `number` ("0" when negative), padded with leading
// zeros to `width` characters; a longer form is kept whole.
std::string ZeroPad(std::int64_t number, int width);
