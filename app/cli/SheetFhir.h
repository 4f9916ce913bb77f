#pragma once
// valorix-sheet --fhir: the results of a request as a FHIR R4 Bundle, and
// the moment such a Bundle was issued at.

#include <string_view>

#include <QByteArray>

#include "app/cli/SheetRequest.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

// --fhir: the request's results as a FHIR R4 Bundle (UTF-8 JSON), calculated
// from its texts, issued at `at`; written in app/cli/SheetFhir.cpp.
QByteArray SheetFhirBundle(const TSheetRequest& request, const FormatSettings& fs,
                           const TWritingTime& at = WritingTime());
// The moment a Bundle of SheetFhirBundle says it was issued at; false when
// it is no such Bundle.
bool FhirBundleWritingTime(std::string_view bundle, TWritingTime& at);
