#pragma once
// The app's boundary with the layers below it: their texts are Windows-1252
// byte strings, Qt's are Unicode. A character Windows-1252 cannot hold
// becomes "?".

#include <string>

#include <QString>

#include "platform/Cp1252.h"

inline std::string ToAnsi(const QString& text)
{
    return cp1252::FromUtf8(text.toStdString());
}

inline QString FromAnsi(const std::string& bytes)
{
    return QString::fromStdString(cp1252::ToUtf8(bytes));
}
