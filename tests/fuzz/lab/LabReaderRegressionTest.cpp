// The inputs kept for the laboratory file readers' fuzz targets, replayed.

#include "../Replay.h"
#include "fuzz/LabFileCheck.h"

namespace {

TEST(FuzzRegressions, LabFhir)
{
    fuzztest::Replay("lab_fhir", fuzzcheck::CheckFhirReader);
}
TEST(FuzzRegressions, LabHl7)
{
    fuzztest::Replay("lab_hl7", fuzzcheck::CheckHl7Reader);
}
TEST(FuzzRegressions, LabHprim)
{
    fuzztest::Replay("lab_hprim", fuzzcheck::CheckHprimReader);
}
TEST(FuzzRegressions, LabHprimMedecin)
{
    fuzztest::Replay("lab_hprim_medecin", fuzzcheck::CheckHprimMedecinReader);
}

}  // namespace
