#pragma once
// Helpers shared by the PDF writer's tests.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pdf/PdfDoc.h"
#include "tests/support/TestSupport.h"

namespace pdftest {

using namespace testsupport;

inline std::string Written(TPdfObject& object)
{
    TPdfWriteStream out;
    object.WriteTo(out);
    return out.Bytes();
}

inline std::string Saved(TPdfDoc& doc)
{
    TPdfMemoryStream stream;
    doc.SaveToStream(stream);
    return stream.Bytes();
}

// The content stream of the page bound to the document's canvas.
inline std::string Content(TPdfDoc& doc)
{
    return doc.GetCanvas()->Contents()->Data().Bytes();
}

}  // namespace pdftest
