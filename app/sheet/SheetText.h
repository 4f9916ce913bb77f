#pragma once
// The texts a person types (names), on their way to the result sheet. They
// stay Unicode, normalised to NFC, up to the sheet's labels: a label whose
// text Windows-1252 holds prints it in the standard Helvetica, one that
// needs more prints UTF-8 in an embedded subset of Liberation Sans. What
// no font of the sheet holds, or what needs a shaping the sheet does not do
// (Arabic, Hebrew, Indic scripts, marks left uncomposed), is refused.

#include <string>
#include <string_view>

#include <QByteArrayView>
#include <QString>

class TPRLabel;

// Whether the bytes are well-formed UTF-8 (no overlong form, no surrogate).
bool IsValidUtf8(QByteArrayView bytes);
// The NFC form of a text.
QString NfcText(const QString& text);
// The NFC form as UTF-8: what a PatientIdentity holds.
std::string SheetUtf8(const QString& text);

// The first character of `text` the sheet cannot show, described in
// French after `field` ("--nom : le caractère « 李 » (U+674E) ..."); ""
// when the sheet shows all of it.
QString UnshowableCharacter(const QString& field, const QString& text);
// Throws ETextRefused with that description when there is one.
void CheckSheetText(const QString& field, const QString& text);

// Gives the label a UTF-8 text: as Windows-1252 in Arial when that holds
// it, else as UTF-8 in the embedded font (PrintsEmbedded). A text the sheet
// cannot show: ETextRefused.
void SetLabelText(TPRLabel& label, std::string_view utf8);
bool PrintsEmbedded(std::string_view utf8);
