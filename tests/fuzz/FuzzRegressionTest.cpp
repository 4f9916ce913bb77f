// The inputs kept for the fuzz targets of the lower layers, replayed.

#include "Replay.h"
#include "fuzz/FuzzChecks.h"

namespace {

using fuzztest::Replay;

TEST(FuzzRegressions, Cp1252)
{
    Replay("cp1252", fuzzcheck::CheckCp1252);
}
TEST(FuzzRegressions, PdfEscapes)
{
    Replay("pdf_escapes", fuzzcheck::CheckPdfEscapes);
}
TEST(FuzzRegressions, Numbers)
{
    Replay("numbers", fuzzcheck::CheckNumbers);
}
TEST(FuzzRegressions, Jpeg)
{
    Replay("jpeg", fuzzcheck::CheckJpeg);
}

}  // namespace
