#pragma once
// What the laboratory readers' tests share: a fixture's bytes, a refusal's
// message, a panel in one line.

#include <string>

#include <QByteArray>

#include "app/lab/LabFile.h"
#include "platform/Cp1252.h"
#include "tests/support/TestSupport.h"

namespace labtest {

inline QByteArray Fixture(const char* name)
{
    return QByteArray::fromStdString(
        testsupport::ReadFile(std::string(VALORIX_SOURCE_DIR) + "/tests/lab/data/" + name));
}

// The refusal's message, UTF-8, or "read" when the bytes were accepted.
inline std::string Refusal(const QByteArray& bytes)
{
    try {
        ReadLabBytes(bytes);
    } catch (const ELabFileError& e) {
        return cp1252::ToUtf8(e.Message());
    }
    return "read";
}

// A value as the field would show it, or "-" when the file has none.
inline std::string Shown(const TLabPanel& p, TAnalyte a)
{
    return p.Value(a).Present ? HundredthsText(p.Value(a).Hundredths).toStdString() : "-";
}

// "FAMILY|Given|birth|sex|collection|CT HDL TG APOB".
inline std::string Summary(const TLabPanel& p)
{
    return (p.Family + u'|' + p.Given + u'|' + p.BirthDate + u'|' + p.Sex + u'|' + p.CollectionDate)
               .toStdString() +
           "|" + Shown(p, TAnalyte::CT) + " " + Shown(p, TAnalyte::HDL) + " " + Shown(p, TAnalyte::TG) + " " +
           Shown(p, TAnalyte::ApoB);
}

}  // namespace labtest
