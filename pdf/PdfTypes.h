#pragma once
// The PDF object model: the objects a file is built from, the exact bytes
// each one writes, and the small text and number functions shared by the
// writer. Texts are Windows-1252 byte strings.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pdf/PdfStreams.h"
#include "platform/DateTime.h"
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

enum TPdfObjectKind { okDirect, okIndirect, okVirtual };

class TPdfObject;
class TPdfVirtualObject;
class TPdfNumber;
class TPdfReal;
class TPdfName;
class TPdfText;
class TPdfArray;
class TPdfDictionary;

// Numbers the indirect objects of a document and resolves references.
class TPdfObjectMgr {
public:
    virtual ~TPdfObjectMgr() = default;
    // Registers a direct object: the manager takes it over and numbers it.
    // An object that is not direct is refused and stays with its owner.
    virtual void AddObject(TPdfObject* object) = 0;
    // The registered object with that number, or null.
    virtual TPdfObject* ObjectByNumber(std::int32_t number) const = 0;

    // Registers a new object and returns it (now owned by the manager).
    template <class T>
    T* AddObject(std::unique_ptr<T> object)
    {
        T* raw = object.get();
        AddObject(static_cast<TPdfObject*>(raw));
        object.release();
        return raw;
    }
};

class TPdfObject {
public:
    TPdfObject() = default;
    virtual ~TPdfObject() = default;
    TPdfObject(const TPdfObject&) = delete;
    TPdfObject& operator=(const TPdfObject&) = delete;

    TPdfObjectKind ObjectKind() const { return kind_; }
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

protected:
    TPdfObjectKind kind_ = okDirect;
    std::int32_t number_ = -1;
    std::int32_t generation_ = 0;
};

// A reference to an indirect object by its number.
class TPdfVirtualObject : public TPdfObject {
public:
    // Refused: references are made by CreateVirtual only.
    TPdfVirtualObject();

private:
    friend class TPdfObject;
    struct ByNumber {};
    TPdfVirtualObject(ByNumber, std::int32_t number);
};

class TPdfNull : public TPdfObject {
public:
    void WriteValue(TPdfWriteStream& stream) override;
};

class TPdfBoolean : public TPdfObject {
public:
    TPdfBoolean() = default;
    explicit TPdfBoolean(bool value) : value_(value) {}
    bool Value() const { return value_; }
    void SetValue(bool value) { value_ = value; }
    void WriteValue(TPdfWriteStream& stream) override;

private:
    bool value_ = false;
};

class TPdfNumber : public TPdfObject {
public:
    TPdfNumber() = default;
    explicit TPdfNumber(std::int32_t value) : value_(value) {}
    std::int32_t Value() const { return value_; }
    void SetValue(std::int32_t value) { value_ = value; }
    void WriteValue(TPdfWriteStream& stream) override;

private:
    std::int32_t value_ = 0;
};

class TPdfReal : public TPdfObject {
public:
    TPdfReal() = default;
    explicit TPdfReal(double value) : value_(value) {}
    double Value() const { return value_; }
    void SetValue(double value) { value_ = value; }
    void WriteValue(TPdfWriteStream& stream) override;

private:
    double value_ = 0.0;
};

class TPdfText : public TPdfObject {
public:
    TPdfText() = default;
    explicit TPdfText(std::string value) : value_(std::move(value)) {}
    const std::string& Value() const { return value_; }
    void SetValue(std::string value) { value_ = std::move(value); }
    void WriteValue(TPdfWriteStream& stream) override;

private:
    std::string value_;
};

// A name; Value is held without the leading slash.
class TPdfName : public TPdfObject {
public:
    TPdfName() = default;
    explicit TPdfName(std::string value) : value_(std::move(value)) {}
    const std::string& Value() const { return value_; }
    void SetValue(std::string value) { value_ = std::move(value); }
    void WriteValue(TPdfWriteStream& stream) override;

private:
    std::string value_;
};

// An ordered list of objects. Ownership of Add: a direct object passes to
// the array, which destroys it with itself; an indirect object (owned by its
// table) or a reference (owned by whoever made it) is never stored, a new
// reference with its number is stored instead.
class TPdfArray : public TPdfObject {
public:
    // `objectMgr` (not owned, may be null) resolves references.
    explicit TPdfArray(TPdfObjectMgr* objectMgr = nullptr) : mgr_(objectMgr) {}
    TPdfArray(TPdfObjectMgr* objectMgr, const std::vector<std::int32_t>& numbers);

    // Does nothing when that very object is already an item.
    void Add(TPdfObject* object);
    // For an object the caller gives up; a reference given up this way is
    // replaced by a new one and destroyed. Returns the object added, null
    // for a reference.
    template <class T>
    T* Add(std::unique_ptr<T> object)
    {
        T* raw = object && object->ObjectKind() == okVirtual ? nullptr : object.get();
        AddOwned(std::unique_ptr<TPdfObject>(std::move(object)));
        return raw;
    }

    std::size_t Count() const { return items_.size(); }
    // The item at a zero-based index, references resolved (null without a manager).
    TPdfObject* Item(std::size_t index) const;
    TPdfName* FindNameItem(std::string_view name) const;
    bool RemoveNameItem(std::string_view name);
    TPdfObjectMgr* ObjectMgr() const { return mgr_; }

    void WriteValue(TPdfWriteStream& stream) override;

private:
    void AddOwned(std::unique_ptr<TPdfObject> object);
    bool Contains(const TPdfObject* object) const;
    void Append(std::unique_ptr<TPdfObject> item);
    TPdfObject* Resolve(TPdfObject* item) const;
    std::size_t FindNameIndex(std::string_view name) const;

    TPdfObjectMgr* mgr_;
    std::vector<std::unique_ptr<TPdfObject>> items_;
    // Item identities, kept once the array is long enough for a scan to cost
    // (the Kids array of a large page tree).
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
    std::unique_ptr<TPdfObject> ReleaseValue() { return std::move(value_); }

private:
    TPdfName key_;
    std::unique_ptr<TPdfObject> value_;
    bool isInternal_;
};

// An ordered list of keys and values; keys are unique and compared byte for
// byte. Ownership of Add as for TPdfArray. Internal elements are found but
// never written.
class TPdfDictionary : public TPdfObject {
public:
    explicit TPdfDictionary(TPdfObjectMgr* objectMgr = nullptr) : mgr_(objectMgr) {}

    void Add(const std::string& key, TPdfObject* object);
    void AddInternal(const std::string& key, TPdfObject* object);
    // As for TPdfArray: returns the object added, null for a reference.
    template <class T>
    T* Add(const std::string& key, std::unique_ptr<T> object)
    {
        T* raw = object && object->ObjectKind() == okVirtual ? nullptr : object.get();
        AddOwned(key, std::unique_ptr<TPdfObject>(std::move(object)), false);
        return raw;
    }
    template <class T>
    T* AddInternal(const std::string& key, std::unique_ptr<T> object)
    {
        T* raw = object && object->ObjectKind() == okVirtual ? nullptr : object.get();
        AddOwned(key, std::unique_ptr<TPdfObject>(std::move(object)), true);
        return raw;
    }
    void Remove(std::string_view key);

    // The value under a key, references resolved (null without a manager).
    TPdfObject* Find(std::string_view key) const;
    // As Find; null also when the value is of another type.
    TPdfNumber* FindNumber(std::string_view key) const;
    TPdfReal* FindReal(std::string_view key) const;
    TPdfName* FindName(std::string_view key) const;
    TPdfText* FindText(std::string_view key) const;
    TPdfDictionary* FindDictionary(std::string_view key) const;
    TPdfArray* FindArray(std::string_view key) const;

    // Number of elements, internal ones included.
    std::size_t Count() const { return live_; }
    TPdfObjectMgr* ObjectMgr() const { return mgr_; }

    void WriteValue(TPdfWriteStream& stream) override;

private:
    void AddOwned(const std::string& key, std::unique_ptr<TPdfObject> object, bool isInternal);
    void AddShared(const std::string& key, TPdfObject* object, bool isInternal);
    void Append(std::unique_ptr<TPdfDictionaryElement> element);
    std::size_t IndexOf(std::string_view key) const;
    // Takes the element out; its value is returned unless it is `keep`.
    void RemoveAt(std::size_t index, const TPdfObject* keep);
    void Compact();

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    TPdfObjectMgr* mgr_;
    // Element order; removed elements leave a null slot until Compact.
    std::vector<std::unique_ptr<TPdfDictionaryElement>> elements_;
    std::size_t live_ = 0;
    // Key -> slot, kept once the dictionary is large enough for a scan to cost.
    std::unique_ptr<std::unordered_map<std::string_view, std::size_t>> index_;
};

// A dictionary of attributes followed by raw data. Attributes start with
// "Length" 0 and an empty "Filter" array.
class TPdfStream : public TPdfObject {
public:
    explicit TPdfStream(TPdfObjectMgr* objectMgr = nullptr);

    TPdfDictionary& Attributes() { return *attributes_; }
    const TPdfDictionary& Attributes() const { return *attributes_; }
    TPdfWriteStream& Data() { return data_; }
    const TPdfWriteStream& Data() const { return data_; }

    void WriteValue(TPdfWriteStream& stream) override;

private:
    std::unique_ptr<TPdfDictionary> attributes_;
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

void WriteRaw(std::string_view text, TPdfWriteStream& stream);
std::string EscapeLiteral(std::string_view text);
std::string EscapeName(std::string_view text);
std::string HexOfBytes(std::string_view text);
std::string HexOfUtf16(std::string_view text);
// Windows-1252 has no double-byte characters: always false.
bool HasMultiByteChar(std::string_view text);
std::string LanguagePrefix();
// "D:YYYYMMDDHHMMSS" of the local time of the call; `date` is not consulted.
std::string DateString(TDateTime date);
// Rounded to hundredths, a half going up; a period, no exponent.
std::string FormatReal(double number);
// The value of the dictionary's "Type" name, or "".
std::string TypeOf(const TPdfDictionary* dictionary);
TPdfBox MakeBox(float left, float top, float right, float bottom);
int CharCount(std::string_view text);

// Appends EscapeLiteral(text) without building a string.
void AppendEscapedLiteral(std::string_view text, TPdfWriteStream& stream);
// Appends FormatReal(number) without building a string.
void WriteReal(double number, TPdfWriteStream& stream);
// The shortest form of at most 15 significant digits, as TPdfReal writes.
std::string RealToString(double number);
