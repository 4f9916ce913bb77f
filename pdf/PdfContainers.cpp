// The containers of the object model (pdf/PdfTypes.h): arrays,
// dictionaries and streams.

#include <algorithm>
#include <cstddef>

#include "pdf/PdfTypes.h"

// --- TPdfArray ---

namespace {
// Below this length a scan is cheaper than a set of identities.
constexpr std::size_t kArrayIndexThreshold = 16;
// This one limit does two jobs: more than 8 live entries give a dictionary an index, and more than
// 8 holes are needed before its slots are compacted.
constexpr std::size_t kDictionaryIndexThreshold = 8;

[[noreturn]] void ThrowWrongObject()
{
    throw EPdfInvalidValue("internal error. wrong object.");
}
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

// Compares addresses, not values. The set holds direct items alone while the scan also looks at
// references, so the two paths agree only for a direct object, which is what Add passes.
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
        // Once built, the set is kept up even if removals later take the count below the
        // threshold.
        if (identities_) {
            identities_->insert(item.get());
        } else if (directCount_ >= kArrayIndexThreshold) {
            // The 16th direct item gets here: room is made for 32, the 15 already stored are
            // entered, and the new one follows separately because it is not in items_ yet.
            identities_ = std::make_unique<std::unordered_set<const TPdfObject*>>();
            identities_->reserve(std::size_t{directCount_} * 2);
            for (const auto& existing : items_)
                if (existing->ObjectKind() == okDirect)
                    identities_->insert(existing.get());
            identities_->insert(item.get());
        }
    }
    items_.push_back(std::move(item));
}

// Takes a link, not ownership. An object with a number is stored as a reference to that number; a
// direct object passes only if the array already owns it, and then nothing changes.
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

// Names are compared after resolving, so a reference to a name object matches too. The item count
// is the answer for not found.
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
    // The cast holds because FindNameIndex has just resolved this same slot to a TPdfName.
    return i < items_.size() ? static_cast<TPdfName*>(Resolve(items_[i].get())) : nullptr;
}

// Removes the first match only; a caller that wants them all repeats the call until it returns
// false.
bool TPdfArray::RemoveNameItem(std::string_view name)
{
    const std::size_t i = FindNameIndex(name);
    if (i >= items_.size())
        return false;
    if (items_[i]->ObjectKind() == okDirect) {
        // The address must leave the set before the item is destroyed, or a later object at the
        // same address would pass for a member.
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

TPdfDictionaryElement::TPdfDictionaryElement(std::string key, std::unique_ptr<TPdfObject> value,
                                             bool isInternal)
    : key_(std::move(key)), value_(std::move(value)), isInternal_(isInternal)
{
    // A null value_ marks a removed slot, so an element may not start out with one.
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

// Does not look for an existing entry: callers take the old key out first, which keeps each key to
// a single live slot.
TPdfObject* TPdfDictionary::Append(const std::string& key, std::unique_ptr<TPdfObject> value, bool isInternal)
{
    // Small dictionaries grow by two slots, so that most of them end with
    // little room to spare; the index points into the keys, so a vector that
    // moves them gets a new one.
    const bool grows = elements_.size() == elements_.capacity();
    // An empty dictionary asks for 2 slots, then 4, 8 and 16; one reserved at 3 asks for 5 next.
    if (grows)
        elements_.reserve(elements_.size() < 4 ? elements_.size() + 2 : elements_.size() * 2);
    elements_.emplace_back(key, std::move(value), isInternal);
    ++live_;
    ++revision_;
    // live_ already counts the new entry, so the ninth one builds the index. Without a move the
    // existing views stay valid and one insertion is enough.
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
    // The old views may point at keys that have moved; clearing drops them without reading them.
    index_->clear();
    for (std::size_t i = 0; i < elements_.size(); ++i)
        if (elements_[i].value_)
            index_->emplace(elements_[i].key_.Value(), i);
}

// Empties the slot instead of closing the gap, so the positions of the other entries and the order
// of writing stay as they are. The index must name a live slot.
std::unique_ptr<TPdfObject> TPdfDictionary::RemoveAt(std::size_t index)
{
    TPdfDictionaryElement& element = elements_[index];
    // The lookup key is a view into the element, so this comes before anything that can destroy
    // the element.
    if (index_)
        index_->erase(element.key_.Value());
    std::unique_ptr<TPdfObject> value = std::move(element.value_);
    --live_;
    ++revision_;
    const std::size_t holes = elements_.size() - live_;
    // With 9 holes and 8 live entries the slots are compacted; with 9 and 9 they are not. From
    // here on the element reference may be dead, which is why the value was moved out first.
    if (holes > kDictionaryIndexThreshold && holes > live_)
        Compact();
    else if (index + 1 == elements_.size())
        elements_.pop_back();  // the last slot needs no hole
    return value;
}

void TPdfDictionary::Compact()
{
    // The survivors keep their order but change position, so positions found earlier no longer
    // hold and the index is made anew.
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
    // The old value is held here so that it is still alive when the caller passes that very object
    // back. The entry is already out when the checks run, so a refused object leaves the key
    // absent.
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

TPdfObject* TPdfDictionary::AddOwned(const std::string& key, std::unique_ptr<TPdfObject> object,
                                     bool isInternal)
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

void TPdfDictionary::Add(const std::string& key, TPdfObject* object)
{
    AddLinked(key, object, false);
}

// The entry can be found like the others, but WriteValue leaves it out of the file.
void TPdfDictionary::AddInternal(const std::string& key, TPdfObject* object)
{
    AddLinked(key, object, true);
}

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
    // Exactly the two entries below, so the growth steps of Append are not needed.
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
    // Length has to be right before the dictionary is written, as it precedes the data. The line
    // break before endstream is not counted in it.
    length->SetValue(static_cast<std::int32_t>(data_.Size()));
    attributes_.WriteTo(stream);
    stream.Write("\r\nstream\r\n");
    stream.Write(data_.Bytes());
    stream.Write("\nendstream");
}
