/*
 * Checks the conversions between numbers, dates and their texts, and those between UTF-8 and
 * Windows-1252. The number and date functions take their separators from the FormatSettings passed
 * in, so the tests run them with the defaults (decimal comma, no-break space, slash) and with
 * PeriodSettings, and expect the texts to differ only there. Failures come in two forms:
 * TryStrToFloat returns false, while StrToFloat throws EConvertError. The Windows-1252 conversions
 * report no error and put a question mark for what they cannot convert.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

namespace {

FormatSettings PeriodSettings()
{
    FormatSettings fs;
    fs.DecimalSeparator = '.';
    fs.ThousandSeparator = ',';
    fs.DateSeparator = '-';
    return fs;
}

TEST(FormatFloat, PictureTable)
{
    const FormatSettings fr;
    struct Case {
        const char* pattern;
        double value;
        const char* text;
    };
    // Halves round away from zero: 0.125 gives 0,13 and 2.5 gives 3. The double nearest 9.995 lies
    // slightly below it, yet 10,00 is expected, so rounding the exact binary value would fail. A
    // result that rounds to zero loses its minus sign, as -0.001 shows. The literals are split
    // after \xA0 because a hex escape would swallow the digits that follow.
    const Case cases[] = {
        {"0.00", 0.246, "0,25"},
        {"0.00", 1.45, "1,45"},
        {"0.00", -0.3, "-0,30"},
        {"0.00", 0.125, "0,13"},
        {"0.00", -0.125, "-0,13"},
        {"0.00", 0, "0,00"},
        {"0.00", -0.001, "0,00"},
        {"0.00", 9.995, "10,00"},
        {"0.00", -11.9, "-11,90"},
        {"0.00", 1.2260658914728682, "1,23"},
        {"0.00", 2.5 - 0.65 - 0.25, "1,60"},
        {"#,##0.##", 2.15, "2,15"},
        {"#,##0.##", 2.0, "2"},
        {"#,##0.##", 0.80868, "0,81"},
        {"#,##0.##", -1.4209, "-1,42"},
        {"#,##0.##", 0, "0"},
        {"#,##0.##", 0.004, "0"},
        {"#,##0.##", 1234567.891,
         "1\xA0"
         "234\xA0"
         "567,89"},
        {"#,##0.##", 999.999,
         "1\xA0"
         "000"},
        {"0", 2.5, "3"},
        {"0.0#", 1.5, "1,5"},
        {"0.0#", 1.556, "1,56"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.pattern, c.value, fr), c.text) << c.pattern << " " << c.value;
    EXPECT_EQ(FormatFloat("#,##0.##", 1234.5, PeriodSettings()), "1,234.5");
    EXPECT_EQ(FormatFloat("0.00", 1.45, PeriodSettings()), "1.45");
}

TEST(FloatToStrGeneral, NineSignificantDigitsNoTrailingZeros)
{
    const FormatSettings fr;
    EXPECT_EQ(FloatToStrGeneral(2.15 + 0.01, 9, fr), "2,16");
    EXPECT_EQ(FloatToStrGeneral(2.2, 9, fr), "2,2");
    EXPECT_EQ(FloatToStrGeneral(2.0, 9, fr), "2");
    EXPECT_EQ(FloatToStrGeneral(0.09, 9, fr), "0,09");
    EXPECT_EQ(FloatToStrGeneral(2.00 + 0.01, 9, fr), "2,01");
    // The sum is 0.30000000000000004 as a double; nine significant digits round the excess away,
    // and the zeros left behind are dropped.
    EXPECT_EQ(FloatToStrGeneral(0.1 + 0.2, 9, fr), "0,3");
    EXPECT_EQ(FloatToStrGeneral(1.0 / 3.0, 9, fr), "0,333333333");
    EXPECT_EQ(FloatToStrGeneral(-9.99, 9, fr), "-9,99");
    EXPECT_EQ(FloatToStrGeneral(0, 9, fr), "0");
    // Ten integer digits do not fit into nine significant ones, so the text changes to exponent
    // form.
    EXPECT_EQ(FloatToStrGeneral(1234567890.0, 9, fr), "1,23456789E+9");
    EXPECT_EQ(FloatToStrGeneral(2.2, 9, PeriodSettings()), "2.2");
}

TEST(StrToFloat, ReadsWithTheSettingsSeparatorOnly)
{
    const FormatSettings fr;
    EXPECT_DOUBLE_EQ(StrToFloat("2,15", fr), 2.15);
    EXPECT_DOUBLE_EQ(StrToFloat("-0,30", fr), -0.3);
    EXPECT_DOUBLE_EQ(StrToFloat(" 2 ", fr), 2.0);
    EXPECT_DOUBLE_EQ(StrToFloat("1,5E2", fr), 150.0);
    EXPECT_DOUBLE_EQ(StrToFloat("2.15", PeriodSettings()), 2.15);
    EXPECT_EQ(StrToFloat("2,20", fr), 2.2);  // the same double as the literal

    // With a decimal comma the period is as wrong as a letter. Hex numbers, inf and nan are listed
    // because the C library's strtod would accept them.
    for (const char* bad :
         {"", " ", "2.15", "abc", "2,1,5", "1e", "--1", ",", "2,15x", "0x10", "inf", "nan"}) {
        double v = 0;
        EXPECT_FALSE(TryStrToFloat(bad, v, fr)) << bad;
    }
}

TEST(StrToFloat, ConversionErrorNamesTheText)
{
    try {
        StrToFloat("2,00", PeriodSettings());
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(cp1252::ToUtf8(e.Message()), "'2,00' n'est pas une valeur en virgule flottante correcte");
    }
}

TEST(DateTexts, ShortDateUsesTheDateSeparator)
{
    // Day 15 cannot be read as a month, so swapped fields would show.
    const TDateTime d = EncodeDateTime({2025, 12, 15, 0, 0, 0, 0});
    EXPECT_EQ(DateToStr(d, FormatSettings{}), "15/12/2025");
    EXPECT_EQ(DateToStr(d, PeriodSettings()), "15-12-2025");
    FormatSettings blank;
    blank.DateSeparator = ' ';
    EXPECT_EQ(DateToStr(d, blank), "15 12 2025");
    // Minutes are written nn, since mm already stands for the month.
    EXPECT_EQ(FormatDateTime("yyyymmddhhnnss", EncodeDateTime({2003, 1, 2, 3, 4, 5, 0}), FormatSettings{}),
              "20030102030405");
    // Days since 30 December 1899.
    EXPECT_DOUBLE_EQ(EncodeDateTime({1899, 12, 30, 0, 0, 0, 0}), 0.0);
    // 1 January 2000 is day 36526, and noon adds half a day.
    EXPECT_DOUBLE_EQ(EncodeDateTime({2000, 1, 1, 12, 0, 0, 0}), 36526.5);
    // The last millisecond of a leap day: a rounding error in the day fraction would carry over
    // into 1 March.
    const DateTimeParts p = DecodeDateTime(EncodeDateTime({2024, 2, 29, 23, 59, 59, 999}));
    EXPECT_EQ(p.Year, 2024);
    EXPECT_EQ(p.Month, 2);
    EXPECT_EQ(p.Day, 29);
    EXPECT_EQ(p.Hour, 23);
    EXPECT_EQ(p.Second, 59);
    EXPECT_EQ(p.Millisecond, 999);
}

TEST(Cp1252, RoundTripsAndReplacesWhatItCannotHold)
{
    EXPECT_EQ(cp1252::FromUtf8("é"), "\xE9");
    EXPECT_EQ(cp1252::FromUtf8("Hypercholestérolémie"), "Hypercholest\xE9rol\xE9mie");
    EXPECT_EQ(cp1252::FromUtf8("€Œœ…’"), "\x80\x8C\x9C\x85\x92");
    // One question mark stands for each character, not for each byte: six bytes in, two marks out.
    EXPECT_EQ(cp1252::FromUtf8("日本"), "??");
    EXPECT_EQ(cp1252::FromUtf8("a😀b"), "a?b");
    EXPECT_EQ(cp1252::FromUtf8("a\xC3"), "a?");    // truncated sequence
    EXPECT_EQ(cp1252::FromUtf8("a\x80z"), "a?z");  // stray continuation byte
    // The five bytes left out have no character in Windows-1252 and would come back as question
    // marks, so they cannot make the round trip.
    std::string all;
    for (int b = 1; b < 256; ++b)
        if (b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D)
            all += static_cast<char>(b);
    EXPECT_EQ(cp1252::FromUtf8(cp1252::ToUtf8(all)), all);
    EXPECT_EQ(cp1252::ToUtf8("\x81"), "?");
    EXPECT_EQ(cp1252::ToUtf8("\xC9t\xE9"), "Été");
}

TEST(Cp1252, OverlongFormsSurrogatesAndValuesBeyondUnicodeBecomeOneQuestionMark)
{
    // An overlong form spreads a small value over more bytes than it needs: C0 AF carries the bits
    // of 0x2F, the slash. It must not decode to that character, and the whole sequence counts as
    // one error. U+D7FF and U+10FFFF are well formed but not in Windows-1252, so they also give
    // one mark.
    const std::pair<std::string, std::string> cases[] = {
        {"\xC0\xAF", "?"},      // "/" in two bytes
        {"a\xC0\x80z", "a?z"},  // NUL in two bytes
        {"\xC1\xBF", "?"},
        {"\xE0\x83\xA9", "?"},  // "é" in three bytes
        {"\xE0\x80\xAF", "?"},
        {"\xF0\x80\x83\xA9", "?"},  // "é" in four bytes
        {"\xF0\x82\x82\xAC", "?"},  // "€" in four bytes
        {"a\xED\xA0\x80z", "a?z"},  // surrogate halves
        {"\xED\xBF\xBF", "?"},
        {"\xF4\x90\x80\x80", "?"},  // beyond U+10FFFF
        {"\xF7\xBF\xBF\xBFz", "?z"},
        // their sound neighbours
        {"\xC3\xA9", "\xE9"},
        {"\xE2\x82\xAC", "\x80"},
        {"\xED\x9F\xBFz", "?z"},      // U+D7FF
        {"\xF4\x8F\xBF\xBFz", "?z"},  // U+10FFFF
    };
    for (const auto& [utf8, expected] : cases)
        EXPECT_EQ(cp1252::FromUtf8(utf8), expected) << testing::PrintToString(utf8);
}

}  // namespace
