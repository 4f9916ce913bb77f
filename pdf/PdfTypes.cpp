#include "pdf/PdfTypes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/Cp1252.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Windows-1252 is a single-byte code page: no byte starts a double-byte
// character. Kept as one predicate so that the text functions agree.
constexpr bool IsLeadByte(unsigned char) { return false; }

void WriteReference(const TPdfObject& object, TPdfWriteStream& stream)
{
    stream.WriteInt(object.ObjectNumber());
    stream.Put(' ');
    stream.WriteInt(object.GenerationNumber());
    stream.Write(" R");
}

// Bytes written "\x" in literal strings, and the letter after the backslash.
constexpr char kEscaped[] = "()\\\r\n\t\b\f";
constexpr char kEscapeLetters[] = "()\\rntbf";

// The letter for each byte, 0 for bytes copied unchanged.
struct EscapeTable {
    char letter[256] = {};
    constexpr EscapeTable()
    {
        for (int i = 0; i < 8; ++i)
            letter[static_cast<unsigned char>(kEscaped[i])] = kEscapeLetters[i];
    }
};
constexpr EscapeTable kEscapes;

constexpr bool NeedsNameEscapeRule(unsigned char c)
{
    if (c < 0x21 || c > 0x7E)
        return true;
    switch (c) {
    case '#': case '%': case '(': case ')': case '/': case '<':
    case '>': case '[': case ']': case '{': case '}':
        return true;
    default:
        return false;
    }
}

// The rule for every byte, looked up once per byte of every key written.
struct NameEscapeTable {
    bool escape[256] = {};
    constexpr NameEscapeTable()
    {
        for (int c = 0; c < 256; ++c)
            escape[c] = NeedsNameEscapeRule(static_cast<unsigned char>(c));
    }
};
constexpr NameEscapeTable kNameEscapes;

bool NeedsNameEscape(unsigned char c) { return kNameEscapes.escape[c]; }

}  // namespace

void AppendEscapedName(std::string_view text, TPdfWriteStream& stream)
{
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!NeedsNameEscape(c))
            continue;
        stream.Write(text.data() + run, i - run);
        const char escape[3] = {'#', kHexDigits[c >> 4], kHexDigits[c & 15]};
        stream.Write(escape, 3);
        run = i + 1;
    }
    stream.Write(text.data() + run, text.size() - run);
}

namespace {

// The decimal digits of 0 to 99 in pairs.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The two digits of a value below 100.
const char* DigitPair(std::size_t value) { return kDigitPairs + 2 * value; }

// Writes a whole number; the page coordinates and sizes have at most four digits.
char* WriteWhole(std::uint64_t value, char* p)
{
    if (value < 10) {
        *p++ = static_cast<char>('0' + value);
        return p;
    }
    if (value < 100) {
        std::memcpy(p, DigitPair(value), 2);
        return p + 2;
    }
    if (value < 10000) {
        const auto high = static_cast<unsigned>(value / 100);
        const auto low = static_cast<unsigned>(value % 100);
        if (high < 10)
            *p++ = static_cast<char>('0' + high);
        else {
            std::memcpy(p, DigitPair(high), 2);
            p += 2;
        }
        std::memcpy(p, DigitPair(low), 2);
        return p + 2;
    }
    return std::to_chars(p, p + 24, value).ptr;
}

// Writes an integer count of hundredths as a decimal: 1235 -> 12.35, 250 -> 2.5.
// `out` has room for 32 bytes.
std::size_t FormatHundredths(std::int64_t hundredths, char* out)
{
    char* p = out;
    std::uint64_t magnitude;
    if (hundredths < 0) {
        *p++ = '-';
        magnitude = static_cast<std::uint64_t>(-hundredths);
    } else {
        magnitude = static_cast<std::uint64_t>(hundredths);
    }
    std::uint64_t whole;
    unsigned fraction;
    if (magnitude <= 0xFFFFFFFFu) {
        // Page coordinates: 32-bit arithmetic is enough and cheaper.
        const auto m = static_cast<std::uint32_t>(magnitude);
        whole = m / 100;
        fraction = m % 100;
    } else {
        whole = magnitude / 100;
        fraction = static_cast<unsigned>(magnitude % 100);
    }
    if (whole == 0 && fraction == 0)
        p = out;  // no "-0"
    p = WriteWhole(whole, p);
    if (fraction != 0) {
        *p++ = '.';
        // Both digits, then drop a trailing zero.
        std::memcpy(p, DigitPair(fraction), 2);
        p += fraction % 10 != 0 ? 2 : 1;
    }
    return static_cast<std::size_t>(p - out);
}

}  // namespace

// --- TPdfObject ---

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // the sanitizer sees every object on its own
#else
constexpr bool kPooled = true;
#endif
constexpr std::size_t kGrain = 8;
constexpr std::size_t kMaxPooled = 256;
constexpr std::size_t kChunk = std::size_t{64} * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Blocks by size in steps of 8 bytes, cut from chunks that live as long as
// the thread: a freed block waits for the next object of its size.
struct ObjectPool {
    FreeBlock* free[kMaxPooled / kGrain + 1] = {};
    char* next = nullptr;
    char* end = nullptr;
};

ObjectPool& Pool()
{
    thread_local ObjectPool pool;
    return pool;
}

std::size_t Rounded(std::size_t size) { return (size + kGrain - 1) / kGrain * kGrain; }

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
    FreeBlock*& head = Pool().free[Rounded(size) / kGrain];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = head;
    head = freed;
}

void TPdfObject::SetObjectNumber(std::int32_t number)
{
    number_ = number;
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
    kind_ = okVirtual;
    number_ = number;
}

// --- simple objects ---

void TPdfNull::WriteValue(TPdfWriteStream& stream) { stream.Write("null"); }

void TPdfBoolean::WriteValue(TPdfWriteStream& stream) { stream.Write(value_ ? "true" : "false"); }

void TPdfNumber::WriteValue(TPdfWriteStream& stream) { stream.WriteInt(value_); }

void TPdfReal::WriteValue(TPdfWriteStream& stream) { stream.Write(RealToString(value_)); }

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

void TPdfBinary::WriteValue(TPdfWriteStream& stream) { stream.Write(data_.Bytes()); }

// --- TPdfArray ---

namespace {
// Below this length a scan is cheaper than a set of identities.
constexpr std::size_t kArrayIndexThreshold = 16;
constexpr std::size_t kDictionaryIndexThreshold = 8;

[[noreturn]] void ThrowWrongObject() { throw EPdfInvalidValue("internal error. wrong object."); }
}  // namespace

TPdfArray::TPdfArray(TPdfObjectMgr* objectMgr, const std::vector<std::int32_t>& numbers)
    : TPdfObject(kValueType), mgr_(objectMgr)
{
    items_.reserve(numbers.size());
    for (std::int32_t n : numbers)
        Append(std::make_unique<TPdfNumber>(n));
}

TPdfArray::TPdfArray(TPdfObjectMgr* objectMgr, std::initializer_list<std::int32_t> numbers)
    : TPdfObject(kValueType), mgr_(objectMgr)
{
    items_.reserve(numbers.size());
    for (std::int32_t n : numbers)
        Append(std::make_unique<TPdfNumber>(n));
}

TPdfArray::~TPdfArray() = default;

bool TPdfArray::Contains(const TPdfObject* object) const
{
    if (identities_)
        return identities_->count(object) != 0;
    for (const auto& item : items_)
        if (item.get() == object)
            return true;
    return false;
}

void TPdfArray::Append(std::unique_ptr<TPdfObject> item)
{
    if (item->ObjectKind() == okDirect) {
        ++directCount_;
        if (identities_) {
            identities_->insert(item.get());
        } else if (directCount_ >= kArrayIndexThreshold) {
            identities_ = std::make_unique<std::unordered_set<const TPdfObject*>>();
            identities_->reserve(directCount_ * 2);
            for (const auto& existing : items_)
                if (existing->ObjectKind() == okDirect)
                    identities_->insert(existing.get());
            identities_->insert(item.get());
        }
    }
    items_.push_back(std::move(item));
}

void TPdfArray::Add(TPdfObject* object)
{
    if (!object)
        ThrowWrongObject();
    if (object->ObjectKind() != okDirect) {
        Append(CreateVirtual(object->ObjectNumber()));
        return;
    }
    if (!Contains(object))
        ThrowWrongObject();
}

TPdfObject* TPdfArray::AddOwned(std::unique_ptr<TPdfObject> object)
{
    if (!object || object->ObjectKind() == okIndirect)
        ThrowWrongObject();
    TPdfObject* added = object->ObjectKind() == okDirect ? object.get() : nullptr;
    Append(std::move(object));
    return added;
}

TPdfObject* TPdfArray::Resolve(TPdfObject* item) const
{
    if (item->ObjectKind() != okVirtual)
        return item;
    return mgr_ ? mgr_->ObjectByNumber(item->ObjectNumber()) : nullptr;
}

TPdfObject* TPdfArray::Item(std::size_t index) const
{
    if (index >= items_.size())
        throw EPdfInvalidValue("Item --index out of bounds.");
    return Resolve(items_[index].get());
}

std::size_t TPdfArray::FindNameIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const auto* found = PdfCast<TPdfName>(Resolve(items_[i].get()));
        if (found && found->Value() == name)
            return i;
    }
    return items_.size();
}

TPdfName* TPdfArray::FindNameItem(std::string_view name) const
{
    const std::size_t i = FindNameIndex(name);
    return i < items_.size() ? static_cast<TPdfName*>(Resolve(items_[i].get())) : nullptr;
}

bool TPdfArray::RemoveNameItem(std::string_view name)
{
    const std::size_t i = FindNameIndex(name);
    if (i >= items_.size())
        return false;
    if (items_[i]->ObjectKind() == okDirect) {
        --directCount_;
        if (identities_)
            identities_->erase(items_[i].get());
    }
    // A direct item (or our own reference) dies here; a referenced name stays.
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

void TPdfArray::WriteValue(TPdfWriteStream& stream)
{
    stream.Put('[');
    for (const auto& item : items_) {
        item->WriteTo(stream);
        stream.Put(' ');
    }
    stream.Put(']');
}

// --- TPdfDictionary ---

TPdfDictionaryElement::TPdfDictionaryElement(std::string key, std::unique_ptr<TPdfObject> value, bool isInternal)
    : key_(std::move(key)), value_(std::move(value)), isInternal_(isInternal)
{
    if (!value_)
        ThrowWrongObject();
}

std::size_t TPdfDictionary::IndexOf(std::string_view key) const
{
    if (index_) {
        const auto found = index_->find(key);
        return found == index_->end() ? npos : found->second;
    }
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i].value_ && std::string_view(elements_[i].key_.Value()) == key)
            return i;
    }
    return npos;
}

TPdfObject* TPdfDictionary::Append(const std::string& key, std::unique_ptr<TPdfObject> value, bool isInternal)
{
    // Small dictionaries grow by two slots, so that most of them end with
    // little room to spare; the index points into the keys, so a vector that
    // moves them gets a new one.
    const bool grows = elements_.size() == elements_.capacity();
    if (grows)
        elements_.reserve(elements_.size() < 4 ? elements_.size() + 2 : elements_.size() * 2);
    elements_.emplace_back(key, std::move(value), isInternal);
    ++live_;
    ++revision_;
    if (index_ && !grows)
        index_->emplace(elements_.back().key_.Value(), elements_.size() - 1);
    else if (index_ || live_ > kDictionaryIndexThreshold)
        RebuildIndex();
    return elements_.back().value_.get();
}

void TPdfDictionary::RebuildIndex()
{
    if (!index_)
        index_ = std::make_unique<std::unordered_map<std::string_view, std::size_t>>();
    index_->clear();
    for (std::size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i].value_)
            index_->emplace(elements_[i].key_.Value(), i);
}

std::unique_ptr<TPdfObject> TPdfDictionary::RemoveAt(std::size_t index)
{
    TPdfDictionaryElement& element = elements_[index];
    if (index_)
        index_->erase(element.key_.Value());
    std::unique_ptr<TPdfObject> value = std::move(element.value_);
    --live_;
    ++revision_;
    const std::size_t holes = elements_.size() - live_;
    if (holes > kDictionaryIndexThreshold && holes > live_)
        Compact();
    else if (index + 1 == elements_.size())
        elements_.pop_back();  // the last slot needs no hole
    return value;
}

void TPdfDictionary::Compact()
{
    std::erase_if(elements_, [](const TPdfDictionaryElement& e) { return !e.value_; });
    if (index_)
        RebuildIndex();
}

void TPdfDictionary::Remove(std::string_view key)
{
    const std::size_t i = IndexOf(key);
    if (i != npos)
        RemoveAt(i);
}

void TPdfDictionary::AddLinked(const std::string& key, TPdfObject* object, bool isInternal)
{
    const std::size_t old = IndexOf(key);
    std::unique_ptr<TPdfObject> oldValue = old != npos ? RemoveAt(old) : nullptr;
    if (!object)
        ThrowWrongObject();
    if (object->ObjectKind() != okDirect)
        Append(key, CreateVirtual(object->ObjectNumber()), isInternal);
    else if (object == oldValue.get())
        Append(key, std::move(oldValue), isInternal);  // the key's own value moves to the end
    else
        ThrowWrongObject();
}

TPdfObject* TPdfDictionary::AddOwned(const std::string& key, std::unique_ptr<TPdfObject> object, bool isInternal)
{
    const std::size_t old = IndexOf(key);
    if (old != npos)
        RemoveAt(old);
    if (!object || object->ObjectKind() == okIndirect)
        ThrowWrongObject();
    const bool direct = object->ObjectKind() == okDirect;
    TPdfObject* stored = Append(key, std::move(object), isInternal);
    return direct ? stored : nullptr;
}

void TPdfDictionary::Add(const std::string& key, TPdfObject* object) { AddLinked(key, object, false); }

void TPdfDictionary::AddInternal(const std::string& key, TPdfObject* object) { AddLinked(key, object, true); }

TPdfObject* TPdfDictionary::Find(std::string_view key) const
{
    const std::size_t i = IndexOf(key);
    if (i == npos)
        return nullptr;
    TPdfObject* value = elements_[i].value_.get();
    if (value->ObjectKind() != okVirtual)
        return value;
    return mgr_ ? mgr_->ObjectByNumber(value->ObjectNumber()) : nullptr;
}

void TPdfDictionary::WriteValue(TPdfWriteStream& stream)
{
    stream.Write("<<\r\n");
    for (const TPdfDictionaryElement& element : elements_) {
        if (!element.value_ || element.isInternal_)
            continue;
        stream.Put('/');
        AppendEscapedName(element.key_.Value(), stream);
        stream.Put(' ');
        element.value_->WriteTo(stream);
        stream.Write("\r\n");
    }
    stream.Write(">>");
}

// --- TPdfStream ---

TPdfStream::TPdfStream(TPdfObjectMgr* objectMgr) : TPdfObject(kValueType), attributes_(objectMgr)
{
    attributes_.Reserve(2);
    attributes_.Add("Length", std::make_unique<TPdfNumber>(0));
    attributes_.Add("Filter", std::make_unique<TPdfArray>(objectMgr));
}

void TPdfStream::WriteValue(TPdfWriteStream& stream)
{
    TPdfNumber* length = attributes_.FindNumber("Length");
    // The data is never compressed, so FlateDecode must not describe it.
    if (TPdfArray* filter = attributes_.FindArray("Filter"))
        while (filter->RemoveNameItem("FlateDecode")) {
        }
    if (!length)
        length = attributes_.Add("Length", std::make_unique<TPdfNumber>());
    length->SetValue(static_cast<std::int32_t>(data_.Size()));
    attributes_.WriteTo(stream);
    stream.Write("\r\nstream\r\n");
    stream.Write(data_.Bytes());
    stream.Write("\nendstream");
}

// --- shared functions ---

namespace {
// Whether one of eight bytes may need escaping: below 0x0E (the five control
// escapes and bytes near them), or ( ) and \. A true answer is checked byte
// by byte; a false one lets the eight bytes through at once.
bool MayNeedEscape(std::uint64_t bytes)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    auto hasZero = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHigh) != 0; };
    const bool low = (((bytes - kOnes * 0x0E) & ~bytes) & kHigh) != 0;
    const bool parenthesis = hasZero((bytes & (kOnes * 0xFE)) ^ (kOnes * 0x28));
    const bool backslash = hasZero(bytes ^ (kOnes * 0x5C));
    return low || parenthesis || backslash;
}
}  // namespace

std::size_t EscapeLiteralInto(std::string_view text, char* out)
{
    char* p = out;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (i + 8 <= n) {
            std::uint64_t bytes;
            std::memcpy(&bytes, text.data() + i, 8);
            if (!MayNeedEscape(bytes)) {
                std::memcpy(p, text.data() + i, 8);
                p += 8;
                i += 8;
                continue;
            }
        }
        const std::size_t end = std::min(n, i + 8);
        for (; i < end; ++i) {
            const char letter = kEscapes.letter[static_cast<unsigned char>(text[i])];
            if (letter == 0) {
                *p++ = text[i];
            } else {
                *p++ = '\\';
                *p++ = letter;
            }
        }
    }
    return static_cast<std::size_t>(p - out);
}

void AppendEscapedLiteral(std::string_view text, TPdfWriteStream& stream)
{
    // Escaping goes byte by byte, so the text may be escaped in pieces.
    constexpr std::size_t kPiece = 512;
    char escaped[2 * kPiece];
    for (std::size_t at = 0; at < text.size(); at += kPiece)
        stream.Write(escaped, EscapeLiteralInto(text.substr(at, kPiece), escaped));
}

void WriteRaw(std::string_view text, TPdfWriteStream& stream) { stream.Write(text); }

std::string EscapeLiteral(std::string_view text)
{
    TPdfWriteStream out;
    out.Reserve(text.size() + 8);
    AppendEscapedLiteral(text, out);
    return out.Bytes();
}

std::string EscapeName(std::string_view text)
{
    TPdfWriteStream out;
    out.Reserve(text.size() + 8);
    AppendEscapedName(text, out);
    return out.Bytes();
}

std::string HexOfBytes(std::string_view text)
{
    std::string hex;
    hex.reserve(text.size() * 2);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        hex += kHexDigits[c >> 4];
        hex += kHexDigits[c & 15];
    }
    return hex;
}

std::string HexOfUtf16(std::string_view text)
{
    std::string hex;
    hex.reserve(text.size() * 4);
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        char32_t unit = cp1252::ToCodePoint(c);
        // The five unassigned bytes map to the C1 controls of the same value,
        // as the system converter does.
        if (unit == 0)
            unit = c;
        for (int shift = 12; shift >= 0; shift -= 4)
            hex += kHexDigits[(unit >> shift) & 15];
    }
    return hex;
}

bool HasMultiByteChar(std::string_view text)
{
    for (char c : text)
        if (IsLeadByte(static_cast<unsigned char>(c)))
            return true;
    return false;
}

std::string LanguagePrefix()
{
    std::string prefix = "FEFF001B";
    prefix += HexOfBytes("en");
    prefix += "001B";
    return prefix;
}

std::string DateString(TDateTime)
{
    const DateTimeParts now = LocalNowParts();
    char text[32];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d", now.Year % 10000, now.Month, now.Day, now.Hour,
                  now.Minute, now.Second);
    return text;
}

std::string RealToString(double number)
{
    if (!std::isfinite(number) || number == 0)
        return "0";
    // Fifteen significant digits in scientific form, then laid out without
    // an exponent: a PDF number has none.
    char sci[40];
    const auto result = std::to_chars(sci, sci + sizeof sci, number, std::chars_format::scientific, 14);
    const std::string_view text(sci, static_cast<std::size_t>(result.ptr - sci));
    const std::size_t e = text.find('e');
    const bool negative = text[0] == '-';
    std::string digits;
    for (char c : text.substr(0, e))
        if (c >= '0' && c <= '9')
            digits += c;
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    if (negative)
        out += '-';
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
    } else if (exponent + 1 >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
        out += '.';
        out.append(digits, static_cast<std::size_t>(exponent + 1), std::string::npos);
    }
    return out;
}

namespace {
// floor(number * 100 + 0.5) as an integer when it has at most 15 digits
// (exact in a double); false otherwise, and for NaN.
bool RoundedHundredths(double number, std::int64_t& hundredths)
{
    const double scaled = number * 100 + 0.5;
    if (!(std::fabs(scaled) < 1e15))
        return false;
    // floor without the library call: truncate, then step down below zero.
    auto whole = static_cast<std::int64_t>(scaled);
    if (static_cast<double>(whole) > scaled)
        --whole;
    hundredths = whole;
    return true;
}
}  // namespace

void WriteReal(double number, TPdfWriteStream& stream)
{
    // Up to 15 digits the hundredths are exact in a double and print as an
    // integer; beyond that take the general route.
    std::int64_t hundredths;
    if (RoundedHundredths(number, hundredths)) {
        char text[40];
        stream.Write(text, FormatHundredths(hundredths, text));
    } else {
        stream.Write(RealToString(std::floor(number * 100 + 0.5) / 100));
    }
}

std::size_t FormatRealInto(float number, char* out)
{
    std::int64_t hundredths;
    if (RoundedHundredths(number, hundredths))
        return FormatHundredths(hundredths, out);
    const std::string text = RealToString(std::floor(static_cast<double>(number) * 100 + 0.5) / 100);
    std::memcpy(out, text.data(), text.size());
    return text.size();
}

std::string FormatReal(double number)
{
    TPdfWriteStream out;
    WriteReal(number, out);
    return out.Bytes();
}

std::string TypeOf(const TPdfDictionary* dictionary)
{
    if (!dictionary)
        return {};
    const TPdfName* type = dictionary->FindName("Type");
    return type ? type->Value() : std::string();
}

TPdfBox MakeBox(float left, float top, float right, float bottom) { return TPdfBox{left, top, right, bottom}; }

int CharCount(std::string_view text)
{
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        ++count;
        if (IsLeadByte(static_cast<unsigned char>(text[i])))
            ++i;  // the trail byte counts nothing
    }
    return count;
}
