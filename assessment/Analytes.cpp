#include "assessment/Analytes.h"

namespace {

constexpr bool RowsInOrder()
{
    for (int i = 0; i < kAnalyteCount; ++i)
        if (static_cast<int>(kAnalytes[i].Analyte) != i)
            return false;
    return true;
}
static_assert(RowsInOrder(), "kAnalytes lists the analytes in the order of TAnalyte");

constexpr bool EveryMeaningHasACode()
{
    for (int m = 0; m <= static_cast<int>(TLoincMeaning::RatioCtHdl); ++m) {
        bool found = false;
        for (const TLoincCode& row : kLoincCodes)
            found = found || static_cast<int>(row.Meaning) == m;
        if (!found)
            return false;
    }
    return true;
}
static_assert(EveryMeaningHasACode(), "every LOINC meaning has the code Valorix writes for it");

}  // namespace

const TLoincCode* FindLoinc(std::string_view code)
{
    for (const TLoincCode& row : kLoincCodes)
        if (code == row.Code)
            return &row;
    return nullptr;
}
