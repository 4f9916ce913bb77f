/*
 * Stores the dictionary pointer a wrapper works on, and fills dictionaries from constant tables by
 * allocating a fresh name or number object for each row, in table order.
 */
#include "pdf/PdfWrapper.h"

#include <memory>

void TPdfDictionaryWrapper::SetDictionary(TPdfDictionary* dictionary)
{
    dictionary_ = dictionary;
}

void TPdfDictionaryWrapper::AddNameEntries(TPdfDictionary& dictionary, std::span<const TPDF_STR_TBL> table)
{
    for (const TPDF_STR_TBL& entry : table)
        dictionary.Add(entry.Key, std::make_unique<TPdfName>(entry.Value));
}

void TPdfDictionaryWrapper::AddIntegerEntries(TPdfDictionary& dictionary, std::span<const TPDF_INT_TBL> table)
{
    for (const TPDF_INT_TBL& entry : table)
        dictionary.Add(entry.Key, std::make_unique<TPdfNumber>(entry.Value));
}
