/*
 * Fills the refusal message in two passes, as FormatMessage replaces one "%s" per call: first the
 * source's class, then the target's.
 */
#include "platform/Graphic.h"

#include "platform/Cp1252.h"
#include "platform/Exception.h"

void TGraphic::AssignTo(TBitmap& /*target*/) const
{
    ThrowAssignError(*this, "TBitmap");
}

void ThrowAssignError(const TGraphic& source, const std::string& targetClass)
{
    const std::string pattern = cp1252::FromUtf8("Impossible d'affecter un %s à un %s");
    throw EConvertError(FormatMessage(FormatMessage(pattern, source.ClassName()), targetClass));
}
