/*
 * Turns PDF objects into file bytes and supplies the memory they live in. WriteTo serves an object
 * used inside another: a direct one writes its value through the virtual WriteValue, a registered
 * or virtual one only a reference with its number. WriteDefinition writes the numbered body those
 * references point to, so it works only after SetObjectNumber has given a positive number. Small
 * objects are recycled through free lists belonging to the calling thread.
 */
#include "pdf/PdfTypes.h"

#include <cstddef>

namespace {

void WriteReference(const TPdfObject& object, TPdfWriteStream& stream)
{
    stream.WriteInt(object.ObjectNumber());
    stream.Put(' ');
    stream.WriteInt(object.GenerationNumber());
    stream.Write(" R");
}

}  // namespace

// --- TPdfObject ---

namespace {

// GCC says AddressSanitizer with __SANITIZE_ADDRESS__, clang with
// __has_feature(address_sanitizer).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VALORIX_PDF_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(VALORIX_PDF_ADDRESS_SANITIZER)
constexpr bool kPooled = false;  // the sanitizer sees every object on its own
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kGrain = 8;
constexpr std::size_t kMaxPooled = 256;
constexpr std::size_t kChunk = std::size_t{64} * 1024;

// The link lies in the freed block itself, so a waiting block needs no memory besides; the 8-byte
// grain leaves room for it.
struct FreeBlock {
    FreeBlock* next;
};

// Blocks by size in steps of 8 bytes, cut from chunks that live as long as
// the thread: a freed block waits for the next object of its size.
struct ObjectPool {
    // Indexed by rounded size / 8: a 41-byte object rounds to 48 and uses list 6, the 256-byte
    // limit uses list 32, the last.
    FreeBlock* free[kMaxPooled / kGrain + 1] = {};
    char* next = nullptr;
    char* end = nullptr;
};

ObjectPool& Pool()
{
    thread_local ObjectPool pool;
    return pool;
}

std::size_t Rounded(std::size_t size)
{
    return (size + kGrain - 1) / kGrain * kGrain;
}

}  // namespace

// NOLINTNEXTLINE(misc-new-delete-overloads): the sized delete is the class's usual deallocation function
void* TPdfObject::operator new(std::size_t size)
{
    if (!kPooled || size > kMaxPooled)
        return ::operator new(size);
    const std::size_t rounded = Rounded(size);
    ObjectPool& pool = Pool();
    FreeBlock*& head = pool.free[rounded / kGrain];
    if (head) {
        FreeBlock* block = head;
        head = block->next;
        return block;
    }
    // Both pointers start null, so the first request also comes this way. What is left of the old
    // chunk, less than the block asked for, is given up.
    if (static_cast<std::size_t>(pool.end - pool.next) < rounded) {
        pool.next = static_cast<char*>(::operator new(kChunk));
        pool.end = pool.next + kChunk;
    }
    void* block = pool.next;
    pool.next += rounded;
    return block;
}

void TPdfObject::operator delete(void* block, std::size_t size) noexcept
{
    if (!block)
        return;
    if (!kPooled || size > kMaxPooled) {
        ::operator delete(block);
        return;
    }
    // The size must round as it did in operator new, or the block would join the list of another
    // size and could be handed out too small.
    FreeBlock*& head = Pool().free[Rounded(size) / kGrain];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = head;
    head = freed;
}

void TPdfObject::SetObjectNumber(std::int32_t number)
{
    number_ = number;
    // Zero or a negative number makes the object direct again.
    kind_ = number > 0 ? okIndirect : okDirect;
}

void TPdfObject::WriteTo(TPdfWriteStream& stream)
{
    if (kind_ == okDirect)
        WriteValue(stream);
    else
        WriteReference(*this, stream);
}

void TPdfObject::WriteDefinition(TPdfWriteStream& stream)
{
    // A reference has a number too, but no value to define.
    if (kind_ != okIndirect)
        throw EPdfInvalidOperation("internal error wrong object type");
    stream.WriteInt(number_);
    stream.Put(' ');
    stream.WriteInt(generation_);
    stream.Write(" obj\r\n");
    WriteValue(stream);
    stream.Write("\r\nendobj\r\n");
}

void TPdfObject::WriteValue(TPdfWriteStream&) {}

std::unique_ptr<TPdfVirtualObject> TPdfObject::CreateVirtual(std::int32_t number)
{
    return std::unique_ptr<TPdfVirtualObject>(new TPdfVirtualObject(TPdfVirtualObject::ByNumber{}, number));
}

TPdfVirtualObject::TPdfVirtualObject()
{
    throw Exception("virtualObject must be create by CreateVirtual method.");
}

TPdfVirtualObject::TPdfVirtualObject(ByNumber, std::int32_t number) : TPdfObject(kValueType)
{
    // Set here rather than by SetObjectNumber, which would make it indirect and let
    // WriteDefinition accept it.
    kind_ = okVirtual;
    number_ = number;
}

// --- simple objects ---

void TPdfNull::WriteValue(TPdfWriteStream& stream)
{
    stream.Write("null");
}

void TPdfBoolean::WriteValue(TPdfWriteStream& stream)
{
    stream.Write(value_ ? "true" : "false");
}

void TPdfNumber::WriteValue(TPdfWriteStream& stream)
{
    stream.WriteInt(value_);
}

void TPdfReal::WriteValue(TPdfWriteStream& stream)
{
    stream.Write(RealToString(value_));
}

void TPdfText::WriteValue(TPdfWriteStream& stream)
{
    if (HasMultiByteChar(value_)) {
        stream.Put('<');
        stream.Write(LanguagePrefix());
        stream.Write(HexOfUtf16(value_));
        stream.Put('>');
    } else {
        stream.Put('(');
        AppendEscapedLiteral(value_, stream);
        stream.Put(')');
    }
}

void TPdfName::WriteValue(TPdfWriteStream& stream)
{
    stream.Put('/');
    AppendEscapedName(value_, stream);
}

void TPdfBinary::WriteValue(TPdfWriteStream& stream)
{
    stream.Write(data_.Bytes());
}

std::string TypeOf(const TPdfDictionary* dictionary)
{
    if (!dictionary)
        return {};
    // FindName gives null for a missing key and for a value that is not a name, so both end as an
    // empty string.
    const TPdfName* type = dictionary->FindName("Type");
    return type ? type->Value() : std::string();
}

TPdfBox MakeBox(float left, float top, float right, float bottom)
{
    return TPdfBox{left, top, right, bottom};
}
