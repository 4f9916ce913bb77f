#include "fuzz/FuzzChecks.h"

#include <optional>

#include "pdf/PdfTypes.h"

namespace fuzzcheck {
namespace {

bool IsWhite(unsigned char c)
{
    return c == 0 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
}
bool IsDelimiter(unsigned char c)
{
    switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
        return true;
    default:
        return false;
    }
}
int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads a literal string the way a PDF reader does, from its "(" to the
// matching ")"; `end` gets the position after it. Nothing when unclosed.
std::optional<std::string> ReadLiteral(std::string_view pdf, std::size_t& end)
{
    if (pdf.empty() || pdf[0] != '(')
        return std::nullopt;
    std::string out;
    int depth = 1;
    std::size_t i = 1;
    while (i < pdf.size()) {
        const auto c = static_cast<unsigned char>(pdf[i++]);
        if (c == '\\') {
            if (i >= pdf.size())
                return std::nullopt;
            const auto e = static_cast<unsigned char>(pdf[i++]);
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case '(':
            case ')':
            case '\\':
                out += static_cast<char>(e);
                break;
            case '\r':  // a backslash before an end of line continues the line
                if (i < pdf.size() && pdf[i] == '\n')
                    ++i;
                break;
            case '\n':
                break;
            default:
                if (e >= '0' && e <= '7') {
                    int value = e - '0';
                    for (int k = 0; k < 2 && i < pdf.size() && pdf[i] >= '0' && pdf[i] <= '7'; ++k)
                        value = value * 8 + (pdf[i++] - '0');
                    out += static_cast<char>(value & 0xFF);
                } else {
                    out += static_cast<char>(e);  // an unknown escape: the backslash is dropped
                }
            }
        } else if (c == '\r') {
            // Any end of line inside a string reads as one line feed.
            if (i < pdf.size() && pdf[i] == '\n')
                ++i;
            out += '\n';
        } else if (c == '(') {
            ++depth;
            out += '(';
        } else if (c == ')') {
            if (--depth == 0) {
                end = i;
                return out;
            }
            out += ')';
        } else {
            out += static_cast<char>(c);
        }
    }
    return std::nullopt;
}

// Reads a name token from its "/" up to the first white-space or delimiter.
std::optional<std::string> ReadName(std::string_view pdf, std::size_t& end)
{
    if (pdf.empty() || pdf[0] != '/')
        return std::nullopt;
    std::string out;
    std::size_t i = 1;
    while (i < pdf.size()) {
        const auto c = static_cast<unsigned char>(pdf[i]);
        if (IsWhite(c) || IsDelimiter(c))
            break;
        if (c == '#') {
            if (i + 2 >= pdf.size())
                return std::nullopt;
            const int hi = HexValue(static_cast<unsigned char>(pdf[i + 1]));
            const int lo = HexValue(static_cast<unsigned char>(pdf[i + 2]));
            if (hi < 0 || lo < 0)
                return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 3;
            continue;
        }
        if (c < 0x21 || c > 0x7E)
            return std::nullopt;  // a regular character of a name is printable ASCII
        out += static_cast<char>(c);
        ++i;
    }
    end = i;
    return out;
}

}  // namespace

std::string CheckPdfEscapes(std::string_view input)
{
    // The text as the body of a literal string, and as a written text object.
    const std::string literal = "(" + EscapeLiteral(input) + ")";
    std::size_t end = 0;
    const std::optional<std::string> text = ReadLiteral(literal, end);
    if (!text || end != literal.size())
        return "the escaped literal string does not end where it was closed";
    if (*text != input)
        return "the escaped literal string reads back as other bytes";
    TPdfWriteStream written;
    TPdfText object{std::string(input)};
    object.WriteValue(written);
    if (written.Bytes() != literal)
        return "a text object writes other bytes than its escaped literal";

    // The text as a name, followed by what may follow a name in a file.
    for (const char* next : {"", " ", "/Next", "(", "\r\n"}) {
        const std::string name = "/" + EscapeName(input);
        const std::string file = name + next;
        const std::optional<std::string> read = ReadName(file, end);
        if (!read || end != name.size())
            return "the escaped name is not one name token";
        if (*read != input)
            return "the escaped name reads back as other bytes";
    }
    TPdfWriteStream writtenName;
    TPdfName nameObject{std::string(input)};
    nameObject.WriteValue(writtenName);
    if (writtenName.Bytes() != "/" + EscapeName(input))
        return "a name object writes other bytes than its escaped name";
    return {};
}

}  // namespace fuzzcheck
