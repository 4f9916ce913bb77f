#pragma once
// The app's boundary with the layers below it: their texts are Windows-1252
// byte strings, Qt's are Unicode. A character Windows-1252 cannot hold
// becomes "?" (the result sheet's names do not pass here: app/sheet/SheetText.h).

#include <string>

#include <QString>

#include "platform/Cp1252.h"
#include "platform/Exception.h"

inline std::string ToAnsi(const QString& text)
{
    return cp1252::FromUtf8(text.toStdString());
}

inline QString FromAnsi(const std::string& bytes)
{
    return QString::fromStdString(cp1252::ToUtf8(bytes));
}

// A refusal whose message quotes what the user wrote: Message() is the
// Windows-1252 form every handler can show, Text() the message as written,
// which the command line and the window show instead.
class ETextRefused : public EConvertError {
public:
    explicit ETextRefused(const QString& text) : EConvertError(ToAnsi(text)), text_(text) {}
    const QString& Text() const { return text_; }

private:
    QString text_;
};

// The French message of an error, as written when it quotes the user.
inline QString MessageText(const Exception& e)
{
    if (const auto* refused = dynamic_cast<const ETextRefused*>(&e))
        return refused->Text();
    return FromAnsi(e.Message());
}
