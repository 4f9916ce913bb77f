// The inputs kept for the laboratory file readers' fuzz targets, replayed:
// every format of the table has its seeds, fuzz/corpus/lab_ID.

#include "../Replay.h"
#include "app/lab/LabFormats.h"
#include "fuzz/LabFileCheck.h"

namespace {

TEST(FuzzRegressions, LabReaders)
{
    for (const TLabFormat& format : LabFormats()) {
        SCOPED_TRACE(format.Id);
        fuzztest::Replay(std::string("lab_") + format.Id,
                         [&](std::string_view input) { return fuzzcheck::CheckLabReader(format.Id, input); });
    }
}

}  // namespace
