#pragma once
// The PDF object model: the objects a file is built from and the exact bytes
// each one writes (objects in PdfTypes.cpp, arrays, dictionaries and streams
// in PdfContainers.cpp). The text and number forms they write with are in
// pdf/PdfFormat.h. Texts are Windows-1252 byte strings.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pdf/PdfFormat.h"
#include "pdf/PdfStreams.h"
#include "platform/Exception.h"

// A refused argument.
class EPdfInvalidValue : public Exception {
public:
    using Exception::Exception;
};

// An operation in a state that does not allow it.
class EPdfInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// A picture that cannot become an image object.
class EPdfInvalidImageFormat : public Exception {
public:
    using Exception::Exception;
};

// One byte, so that the small objects fit in fewer bytes.
enum TPdfObjectKind : std::uint8_t { okDirect, okIndirect, okVirtual };

// The class of an object's value, so that typed look-ups need no
// dynamic_cast. The stream classes share one value: all of them are streams.
enum class TPdfValueType : std::uint8_t {
    Object,
    Virtual,
    Null,
    Boolean,
    Number,
    Real,
    Text,
    Name,
    Array,
    Dictionary,
    Stream,
    Binary
};

class TPdfObject;
class TPdfVirtualObject;
class TPdfNumber;
class TPdfReal;
class TPdfName;
class TPdfText;
class TPdfArray;
class TPdfDictionary;
class TPdfStream;

// Numbers the indirect objects of a document, owns them and resolves
// references.
class TPdfObjectMgr {
public:
    virtual ~TPdfObjectMgr() = default;
    // Registers a direct object: the manager owns it from then on, numbers
    // it and returns it. Anything else (a reference, or null) is refused and
    // the given object destroyed.
    virtual TPdfObject* AddObject(std::unique_ptr<TPdfObject> object) = 0;
    // The registered object with that number, or null.
    virtual TPdfObject* ObjectByNumber(std::int32_t number) const = 0;

    // As above, keeping the object's type.
    template <class T>
    T* AddObject(std::unique_ptr<T> object)
    {
        return static_cast<T*>(AddObject(std::unique_ptr<TPdfObject>(std::move(object))));
    }
};

// Ownership: a container (array, dictionary) owns its direct items, which
// it receives as std::unique_ptr. An indirect object belongs to the table
// that registered it and is never held by a std::unique_ptr afterwards;
// containers refer to it by number (a TPdfVirtualObject of their own), and
// every TPdfObject* handed around is a non-owning link.
class TPdfObject {
public:
    TPdfObject() = default;
    virtual ~TPdfObject() = default;
    TPdfObject(const TPdfObject&) = delete;
    TPdfObject& operator=(const TPdfObject&) = delete;

    TPdfObjectKind ObjectKind() const { return kind_; }
    TPdfValueType ValueType() const { return type_; }
    std::int32_t ObjectNumber() const { return number_; }
    std::int32_t GenerationNumber() const { return generation_; }
    // Used by the object manager when it registers the object.
    void SetObjectNumber(std::int32_t number);

    // Writes the object where it is used: its value, or "n g R".
    void WriteTo(TPdfWriteStream& stream);
    // Writes "n g obj", the value and "endobj" of a registered object.
    void WriteDefinition(TPdfWriteStream& stream);
    virtual void WriteValue(TPdfWriteStream& stream);

    static std::unique_ptr<TPdfVirtualObject> CreateVirtual(std::int32_t number);

    // Objects come from a pool of recycled blocks of the calling thread: a
    // document makes tens of thousands of small ones and frees them together.
    // Freed blocks wait in the pool for the next document of that thread;
    // its memory is not given back before the program ends.
    // Only the sized delete: the pool needs the size, and an unsized
    // class delete would be chosen over it.
    // NOLINTNEXTLINE(misc-new-delete-overloads)
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

protected:
    explicit TPdfObject(TPdfValueType type) : type_(type) {}

    TPdfObjectKind kind_ = okDirect;
    TPdfValueType type_ = TPdfValueType::Object;
    std::int32_t number_ = -1;
    std::int32_t generation_ = 0;
};

// The object as a T when it is one, else null (also for null). For the
// classes that carry their own TPdfValueType: not for the stream subclasses.
template <class T>
T* PdfCast(TPdfObject* object)
{
    static_assert(!std::is_base_of_v<TPdfStream, T> || std::is_same_v<T, TPdfStream>);
    return object && object->ValueType() == T::kValueType ? static_cast<T*>(object) : nullptr;
}
template <class T>
const T* PdfCast(const TPdfObject* object)
{
    static_assert(!std::is_base_of_v<TPdfStream, T> || std::is_same_v<T, TPdfStream>);
    return object && object->ValueType() == T::kValueType ? static_cast<const T*>(object) : nullptr;
}

// A reference to an indirect object by its number.
class TPdfVirtualObject : public TPdfObject {
public:
    static constexpr TPdfValueType kValueType = TPdfValueType::Virtual;
    // Refused: references are made by CreateVirtual only.
    TPdfVirtualObject();

private:
    friend class TPdfObject;
    struct ByNumber {};
    TPdfVirtualObject(ByNumber, std::int32_t number);
};

class TPdfNull : public TPdfObject {
public:
    static constexpr TPdfValueType kValueType = TPdfValueType::Null;
    TPdfNull() : TPdfObject(kValueType) {}
    void WriteValue(TPdfWriteStream& stream) override;
};

class TPdfBoolean : public TPdfObject {
public:
    static constexpr TPdfValueType kValueType = TPdfValueType::Boolean;
    TPdfBoolean() : TPdfObject(kValueType) {}
    explicit TPdfBoolean(bool value) : TPdfObject(kValueType), value_(value) {}
    bool Value() const { return value_; }
    void SetValue(bool value) { value_ = value; }
    void WriteValue(TPdfWriteStream& stream) override;

private:
    bool value_ = false;
};

class TPdfNumber : public TPdfObject {
public:
    static constexpr TPdfValueType kValueType = TPdfValueType::Number;
    TPdfNumber() : TPdfObject(kValueType) {}
    explicit TPdfNumber(std::int32_t value) : TPdfObject(kValueType), value_(value) {}
    std::int32_t Value() const { return value_; }
    void SetValue(std::int32_t value) { value_ = value; }
    void WriteValue(TPdfWriteStream& stream) override;

private:
    std::int32_t value_ = 0;
};

class TPdfReal : public TPdfObject {
public:
    static constexpr TPdfValueType kValueType = TPdfValueType::Real;
    TPdfReal() : TPdfObject(kValueType) {}
    explicit TPdfReal(double value) : TPdfObject(kValueType), value_(value) {}
    double Value() const { return value_; }
    void SetValue(double value) { value_ = value; }
    void WriteValue(TPdfWriteStream& stream) override;

private:
    double value_ = 0.0;
};

class TPdfText : public TPdfObject {
public:
    static constexpr TPdfValueType kValueType = TPdfValueType::Text;
    TPdfText() : TPdfObject(kValueType) {}
    explicit TPdfText(std::string value) : TPdfObject(kValueType), value_(std::move(value)) {}
    const std::string& Value() const { return value_; }
    void SetValue(std::string value) { value_ = std::move(value); }
    void WriteValue(TPdfWriteStream& stream) override;

private:
    std::string value_;
};

// A name; Value is held without the leading slash.
class TPdfName : public TPdfObject {
public:
    static constexpr TPdfValueType kValueType = TPdfValueType::Name;
    TPdfName() : TPdfObject(kValueType) {}
    explicit TPdfName(std::string value) : TPdfObject(kValueType), value_(std::move(value)) {}
    // A moved name is a new direct name with the value (dictionary keys move
    // with their elements).
    TPdfName(TPdfName&& other) noexcept : TPdfObject(kValueType), value_(std::move(other.value_)) {}
    TPdfName& operator=(TPdfName&& other) noexcept
    {
        value_ = std::move(other.value_);
        return *this;
    }
    const std::string& Value() const { return value_; }
    void SetValue(std::string value) { value_ = std::move(value); }
    void WriteValue(TPdfWriteStream& stream) override;

private:
    std::string value_;
};

// An ordered list of objects. The owning Add takes direct objects (and
// references made with CreateVirtual); the pointer Add refers to an indirect
// object by a reference of the array's own, and leaves it with its table.
class TPdfArray : public TPdfObject {
public:
    static constexpr TPdfValueType kValueType = TPdfValueType::Array;
    // `objectMgr` (not owned, may be null) resolves references.
    explicit TPdfArray(TPdfObjectMgr* objectMgr = nullptr) : TPdfObject(kValueType), mgr_(objectMgr) {}
    ~TPdfArray() override;
    TPdfArray(TPdfObjectMgr* objectMgr, const std::vector<std::int32_t>& numbers);
    TPdfArray(TPdfObjectMgr* objectMgr, std::initializer_list<std::int32_t> numbers);

    // A non-owning link: an indirect object (or a reference) adds a new
    // reference with its number; an item of this array (that very object)
    // adds nothing. Any other object, and null, is refused with
    // EPdfInvalidValue "internal error. wrong object.": it is not ours to keep.
    void Add(TPdfObject* object);
    // An object the caller gives up, which must not be registered in a table.
    // Returns it, or null for a reference (references are resolved, not
    // handed out). Null is refused as above.
    template <class T>
    T* Add(std::unique_ptr<T> object)
    {
        return static_cast<T*>(AddOwned(std::unique_ptr<TPdfObject>(std::move(object))));
    }

    std::size_t Count() const { return items_.size(); }
    void Reserve(std::size_t count) { items_.reserve(count); }
    // The item at a zero-based index, references resolved (null without a manager).
    TPdfObject* Item(std::size_t index) const;
    TPdfName* FindNameItem(std::string_view name) const;
    bool RemoveNameItem(std::string_view name);
    TPdfObjectMgr* ObjectMgr() const { return mgr_; }

    void WriteValue(TPdfWriteStream& stream) override;

private:
    TPdfObject* AddOwned(std::unique_ptr<TPdfObject> object);
    bool Contains(const TPdfObject* object) const;
    void Append(std::unique_ptr<TPdfObject> item);
    TPdfObject* Resolve(TPdfObject* item) const;
    std::size_t FindNameIndex(std::string_view name) const;

    std::uint32_t directCount_ = 0;  // first: it fits in the padding of TPdfObject
    TPdfObjectMgr* mgr_;
    std::vector<std::unique_ptr<TPdfObject>> items_;
    // The direct items, kept once there are enough of them for a scan to
    // cost. Only direct items need it: an indirect object is never an item
    // itself, and the array's own references are never handed out.
    std::unique_ptr<std::unordered_set<const TPdfObject*>> identities_;
};

// One key and value of a dictionary; not a PDF object.
class TPdfDictionaryElement {
public:
    // Refuses a null value with "internal error. wrong object."; the value
    // passes to the element.
    TPdfDictionaryElement(std::string key, std::unique_ptr<TPdfObject> value, bool isInternal);

    const TPdfName& Key() const { return key_; }
    TPdfObject* Value() const { return value_.get(); }
    bool IsInternal() const { return isInternal_; }

private:
    friend class TPdfDictionary;
    TPdfName key_;
    std::unique_ptr<TPdfObject> value_;  // null only in a removed slot
    bool isInternal_;
};

// An ordered list of keys and values; keys are unique and compared byte for
// byte. The two Adds take objects as TPdfArray's do; the pointer Add also
// takes the value already under that key (moving the key to the end).
// Internal elements are found but never written.
class TPdfDictionary : public TPdfObject {
public:
    static constexpr TPdfValueType kValueType = TPdfValueType::Dictionary;
    explicit TPdfDictionary(TPdfObjectMgr* objectMgr = nullptr) : TPdfObject(kValueType), mgr_(objectMgr) {}

    void Add(const std::string& key, TPdfObject* object);
    void AddInternal(const std::string& key, TPdfObject* object);
    // As for TPdfArray: returns the object added, null for a reference.
    template <class T>
    T* Add(const std::string& key, std::unique_ptr<T> object)
    {
        return static_cast<T*>(AddOwned(key, std::unique_ptr<TPdfObject>(std::move(object)), false));
    }
    template <class T>
    T* AddInternal(const std::string& key, std::unique_ptr<T> object)
    {
        return static_cast<T*>(AddOwned(key, std::unique_ptr<TPdfObject>(std::move(object)), true));
    }
    void Remove(std::string_view key);

    // The value under a key, references resolved (null without a manager).
    TPdfObject* Find(std::string_view key) const;
    // As Find; null also when the value is of another type.
    TPdfNumber* FindNumber(std::string_view key) const { return PdfCast<TPdfNumber>(Find(key)); }
    TPdfReal* FindReal(std::string_view key) const { return PdfCast<TPdfReal>(Find(key)); }
    TPdfName* FindName(std::string_view key) const { return PdfCast<TPdfName>(Find(key)); }
    TPdfText* FindText(std::string_view key) const { return PdfCast<TPdfText>(Find(key)); }
    TPdfDictionary* FindDictionary(std::string_view key) const { return PdfCast<TPdfDictionary>(Find(key)); }
    TPdfArray* FindArray(std::string_view key) const { return PdfCast<TPdfArray>(Find(key)); }

    // Number of elements, internal ones included.
    std::size_t Count() const { return live_; }
    // Changes with every element added or removed, so that a caller may keep
    // what it found in the dictionary while the revision stays the same.
    std::uint32_t Revision() const { return revision_; }
    // Room for that many elements without growing.
    void Reserve(std::size_t count) { elements_.reserve(count); }
    TPdfObjectMgr* ObjectMgr() const { return mgr_; }

    void WriteValue(TPdfWriteStream& stream) override;

private:
    TPdfObject* AddOwned(const std::string& key, std::unique_ptr<TPdfObject> object, bool isInternal);
    void AddLinked(const std::string& key, TPdfObject* object, bool isInternal);
    // Appends an element whose value is `object`, or a reference for a
    // registered object; returns the value stored.
    TPdfObject* Append(const std::string& key, std::unique_ptr<TPdfObject> value, bool isInternal);
    std::size_t IndexOf(std::string_view key) const;
    // Takes the element out and returns its value.
    std::unique_ptr<TPdfObject> RemoveAt(std::size_t index);
    void Compact();
    void RebuildIndex();

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    std::uint32_t revision_ = 0;  // first: it fits in the padding of TPdfObject
    TPdfObjectMgr* mgr_;
    // Element order; removed elements leave an empty slot until Compact.
    std::vector<TPdfDictionaryElement> elements_;
    // Key -> slot, kept once the dictionary is large enough for a scan to cost.
    std::unique_ptr<std::unordered_map<std::string_view, std::size_t>> index_;
    std::size_t live_ = 0;
};

// A dictionary of attributes followed by raw data. Attributes start with
// "Length" 0 and an empty "Filter" array.
class TPdfStream : public TPdfObject {
public:
    static constexpr TPdfValueType kValueType = TPdfValueType::Stream;
    explicit TPdfStream(TPdfObjectMgr* objectMgr = nullptr);

    TPdfDictionary& Attributes() { return attributes_; }
    const TPdfDictionary& Attributes() const { return attributes_; }
    TPdfWriteStream& Data() { return data_; }
    const TPdfWriteStream& Data() const { return data_; }

    void WriteValue(TPdfWriteStream& stream) override;

private:
    TPdfDictionary attributes_;
    TPdfWriteStream data_;
};

class TPdfXObject : public TPdfStream {
public:
    using TPdfStream::TPdfStream;
};

class TPdfImage : public TPdfXObject {
public:
    using TPdfXObject::TPdfXObject;
};

// Bytes written verbatim.
class TPdfBinary : public TPdfObject {
public:
    static constexpr TPdfValueType kValueType = TPdfValueType::Binary;
    TPdfBinary() : TPdfObject(kValueType) {}
    TPdfWriteStream& Data() { return data_; }
    const TPdfWriteStream& Data() const { return data_; }
    void WriteValue(TPdfWriteStream& stream) override;

private:
    TPdfWriteStream data_;
};

struct TPdfBox {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;
};

// The value of the dictionary's "Type" name, or "".
std::string TypeOf(const TPdfDictionary* dictionary);
TPdfBox MakeBox(float left, float top, float right, float bottom);
