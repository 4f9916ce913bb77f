#pragma once
// The base of the objects that turn settings into the entries of a
// dictionary (the information dictionary, the catalog, outline entries), and
// the constant tables that fill dictionaries.

#include <cstdint>
#include <span>

#include "pdf/PdfTypes.h"

// Constant tables that fill dictionaries.
struct TPDF_STR_TBL {
    const char* Key;
    const char* Value;  // becomes a name
};
struct TPDF_INT_TBL {
    const char* Key;
    std::int32_t Value;  // becomes a number
};

// Base of the objects that wrap a dictionary. The dictionary is an indirect
// object owned by the document's table, not by the wrapper.
class TPdfDictionaryWrapper {
public:
    virtual ~TPdfDictionaryWrapper() = default;
    TPdfDictionaryWrapper() = default;
    TPdfDictionaryWrapper(const TPdfDictionaryWrapper&) = delete;
    TPdfDictionaryWrapper& operator=(const TPdfDictionaryWrapper&) = delete;

    TPdfDictionary* Dictionary() const { return dictionary_; }
    virtual void SetDictionary(TPdfDictionary* dictionary);

    static void AddNameEntries(TPdfDictionary& dictionary, std::span<const TPDF_STR_TBL> table);
    static void AddIntegerEntries(TPdfDictionary& dictionary, std::span<const TPDF_INT_TBL> table);

private:
    TPdfDictionary* dictionary_ = nullptr;
};
