#pragma once
// Fills the class registry with the writer's classes created by name, and
// makes images by their creator's name.

#include <memory>
#include <string_view>

#include "pdf/PdfImages.h"
#include "platform/Graphic.h"

// Registers the twelve fonts (and the image creators) once per process;
// later calls do nothing. Safe to call from any thread. The embedded fonts
// are RegisterEmbeddedFontClasses' (pdf/PdfEmbeddedFont.h).
void RegisterPdfClasses();

// Looks the creator up in the class registry (letter case ignored), lets it
// make the image of the picture and frees it. The caller owns the image
// until it hands it to a document. An unknown name throws EClassNotFound; a
// name registered for a class that is no image creator throws
// EPdfInvalidValue.
std::unique_ptr<TPdfImage> CreatePdfImage(const TGraphic& picture, std::string_view creatorName);
