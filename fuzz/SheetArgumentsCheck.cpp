#include "fuzz/SheetArgumentsCheck.h"

#include <exception>

#include <QFile>
#include <QRegularExpression>
#include <QUtf8StringView>

#include "app/cli/SheetArguments.h"
#include "app/sheet/SheetName.h"
#include "app/sheet/SheetText.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"

namespace fuzzcheck {
namespace {

bool Matches(const char* pattern, const std::string& text)
{
    // Latin-1 makes one character of each byte, so no byte is lost or merged before matching. The
    // patterns use \A and \z because $ would also accept a final line feed.
    const QRegularExpression re(QString::fromLatin1(pattern));
    return re.match(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))).hasMatch();
}

// A value as the sheet shows it: 0,09 to 9,99 with a decimal comma.
bool IsValueText(const std::string& text)
{
    // Comes first so that std::stoi below gets one to three digits and cannot throw.
    if (!Matches("\\A\\d{1,3}(,\\d{1,2})?\\z", text))
        return false;
    const std::size_t comma = text.find(',');
    const int whole = std::stoi(text.substr(0, comma));
    int hundredths = whole * 100;
    if (comma != std::string::npos) {
        std::string decimals = text.substr(comma + 1);
        // Pads a single decimal: "1,5" gives "50" and 150 hundredths. "0,09" gives 9, the lowest
        // accepted; "10" gives 1000 and fails.
        decimals.resize(2, '0');
        hundredths += std::stoi(decimals);
    }
    return hundredths >= 9 && hundredths <= 999;
}

}  // namespace

std::string CheckSheetArguments(std::string_view input)
{
    QList<QByteArray> arguments;
    std::size_t start = 0;
    while (start <= input.size() && arguments.size() < 64) {
        const std::size_t end = std::min(input.find('\0', start), input.size());
        arguments << QByteArray(input.data() + start, static_cast<qsizetype>(end - start));
        start = end + 1;
    }

    TSheetRequest request;
    try {
        request = ParseSheetArguments(arguments, DefaultFormatSettings());
    } catch (const Exception&) {
        return {};  // refused: exit 2, as the program does
    } catch (const std::exception& e) {
        return std::string("the parser failed with another error: ") + e.what();
    }
    if (request.Help || request.Version)
        return {};

    for (const std::string* text : {&request.Texts.CT, &request.Texts.HDL, &request.Texts.TG})
        if (!IsValueText(*text))
            return "an accepted value is not of the sheet's form: " + *text;
    // An ApoB not given is one not measured: an empty text.
    if (!request.Texts.APOB.empty() && !IsValueText(request.Texts.APOB))
        return "an accepted ApoB is not of the sheet's form: " + request.Texts.APOB;
    if (request.Identity.BirthDate != "  /  /    " &&
        !Matches("\\A\\d\\d/\\d\\d/\\d{4}\\z", request.Identity.BirthDate))
        return "an accepted birth date is not JJ/MM/AAAA: " + request.Identity.BirthDate;
    if (!Matches("\\A\\d\\d/\\d\\d/\\d{4}\\z", request.Identity.ExamDate))
        return "an accepted exam date is not JJ/MM/AAAA: " + request.Identity.ExamDate;
    // An accepted name is NFC UTF-8 that the sheet can print.
    for (const std::string* text : {&request.Identity.Surname, &request.Identity.FirstName}) {
        const QString name = QString::fromStdString(*text);
        if (!IsValidUtf8(QByteArrayView(text->data(), static_cast<qsizetype>(text->size()))) ||
            NfcText(name) != name)
            return "an accepted name is not NFC UTF-8: " + *text;
        if (!UnshowableCharacter(QStringLiteral("nom"), name).isEmpty())
            return "an accepted name holds a character the sheet cannot print: " + *text;
    }
    const std::string& sex = request.Identity.Sex;
    if (!sex.empty() && sex != "Masculin" && sex != "F\xC3\xA9minin")
        return "an accepted sex is neither of the two: " + sex;

    if (!request.Output.isEmpty()) {
        bool given = false;
        for (qsizetype i = 1; i < arguments.size(); ++i)
            given = given || (arguments[i - 1] == "-o" && arguments[i] == request.Output);
        for (const QByteArray& arg : arguments)
            given = given || arg == "-o" + request.Output;
        if (!given)
            return "the -o path is not one of the arguments (or -o joined to it), byte for byte";
    }

    const QString proposed =
        ProposedFileName(request.Surname, request.FirstName, EncodeDateTime({2025, 12, 15, 10, 30, 0, 0}),
                         DefaultFormatSettings());
    const QByteArray name = QFile::encodeName(proposed);
    if (name.size() > 255)
        return "the proposed file name is longer than 255 bytes";
    if (!name.endsWith("_15 12 2025.pdf"))
        return "the proposed file name lost its date or its extension";
    if (name.contains('/') || name.contains('\0'))
        return "the proposed file name holds a path separator";
    if (!QUtf8StringView(name).isValidUtf8())
        return "the proposed file name is cut inside a character";
    return {};
}

}  // namespace fuzzcheck
