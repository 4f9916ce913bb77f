#pragma once
// FHIR R4 JSON: a Bundle of any type, a DiagnosticReport with contained or
// bundled Observations, a single Observation; the Patient a result points
// at gives the identity. Observations entered in error or cancelled are
// passed over.

#include <QByteArray>

#include "app/lab/LabResult.h"

// True when the text begins as a JSON object does.
bool LooksLikeFhir(const QByteArray& text);

// Reads every panel of the resource; throws ELabFileError naming the
// analyte and the Observation.
TLabFile ReadFhir(const QByteArray& text);
