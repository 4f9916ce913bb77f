#!/usr/bin/env python3
"""Writes pdf/PdfFontMetrics.cpp, the width tables of the twelve standard fonts.

The widths come from the Adobe font metrics (AFM) of the standard 14 Type 1
fonts. Debian's python-matplotlib-data package ships them; the build never
needs them, only this script does when the tables are regenerated:

    cd /tmp && apt-get download python-matplotlib-data \
        && dpkg-deb -x python-matplotlib-data_*.deb x
    scripts/gen-font-widths.py \
        /tmp/x/usr/share/matplotlib/mpl-data/fonts/pdfcorefonts

Codes are mapped to glyph names through WinAnsiEncoding; the writer's own
rules for codes without a glyph, the soft hyphen, the no-break space and the
Euro sign are applied on top of the metrics.
"""

import argparse
import os
import sys

# WinAnsiEncoding, codes 32..255. None: no glyph at that code.
WIN_ANSI = [
    # 32..63
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quotesingle",
    "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash",
    "zero", "one", "two", "three", "four", "five", "six", "seven",
    "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question",
    # 64..95
    "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "bracketleft", "backslash", "bracketright", "asciicircum", "underscore",
    # 96..127
    "grave", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "braceleft", "bar", "braceright", "asciitilde", None,
    # 128..159
    "Euro", None, "quotesinglbase", "florin", "quotedblbase", "ellipsis", "dagger", "daggerdbl",
    "circumflex", "perthousand", "Scaron", "guilsinglleft", "OE", None, "Zcaron", None,
    None, "quoteleft", "quoteright", "quotedblleft", "quotedblright", "bullet", "endash", "emdash",
    "tilde", "trademark", "scaron", "guilsinglright", "oe", None, "zcaron", "Ydieresis",
    # 160..191
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section",
    "dieresis", "copyright", "ordfeminine", "guillemotleft", "logicalnot", "hyphen", "registered", "macron",
    "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph", "periodcentered",
    "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter", "onehalf", "threequarters", "questiondown",
    # 192..223
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla",
    "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis",
    "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis", "multiply",
    "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn", "germandbls",
    # 224..255
    "agrave", "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae", "ccedilla",
    "egrave", "eacute", "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex", "idieresis",
    "eth", "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis", "divide",
    "oslash", "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn", "ydieresis",
]
assert len(WIN_ANSI) == 224

# Codes that hold 0 in the proportional fonts: no glyph, the no-break space
# and the soft hyphen.
ZERO_CODES = (127, 129, 141, 143, 144, 157, 160, 173)
EURO_WIDTH = {"Helvetica": 556, "Times": 500}

# Table variable, AFM file, family. Helvetica-Oblique and -BoldOblique share
# the upright tables; the four Courier fonts share one fixed table.
TABLES = [
    ("kHelvetica", "Helvetica.afm", "Helvetica"),
    ("kHelveticaBold", "Helvetica-Bold.afm", "Helvetica"),
    ("kTimesRoman", "Times-Roman.afm", "Times"),
    ("kTimesBold", "Times-Bold.afm", "Times"),
    ("kTimesItalic", "Times-Italic.afm", "Times"),
    ("kTimesBoldItalic", "Times-BoldItalic.afm", "Times"),
]

FONTS = [
    ("Courier", "kCourier"),
    ("Courier-Bold", "kCourier"),
    ("Courier-Oblique", "kCourier"),
    ("Courier-BoldOblique", "kCourier"),
    ("Helvetica", "kHelvetica"),
    ("Helvetica-Bold", "kHelveticaBold"),
    ("Helvetica-Oblique", "kHelvetica"),
    ("Helvetica-BoldOblique", "kHelveticaBold"),
    ("Times-Roman", "kTimesRoman"),
    ("Times-Bold", "kTimesBold"),
    ("Times-Italic", "kTimesItalic"),
    ("Times-BoldItalic", "kTimesBoldItalic"),
]


def read_afm(path):
    """Glyph name -> advance width (WX) of one AFM file."""
    widths = {}
    font_name = None
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.startswith("FontName "):
                font_name = line.split(None, 1)[1].strip()
            if not line.startswith("C "):
                continue
            fields = {}
            for part in line.split(";"):
                tokens = part.split()
                if len(tokens) >= 2:
                    fields[tokens[0]] = tokens[1]
            if "N" in fields and "WX" in fields:
                widths[fields["N"]] = int(fields["WX"])
    return font_name, widths


def build_table(afm, family):
    table = []
    for i, glyph in enumerate(WIN_ANSI):
        code = 32 + i
        if code in ZERO_CODES:
            table.append(0)
        elif code == 128:
            table.append(EURO_WIDTH[family])
        else:
            if glyph not in afm:
                sys.exit(f"gen-font-widths: glyph {glyph} (code {code}) missing from the metrics")
            table.append(afm[glyph])
    return table


def format_table(name, values):
    lines = [f"constexpr std::array<std::uint16_t, 224> {name} = {{{{"]
    for row in range(0, 224, 16):
        chunk = ", ".join(f"{v:4d}" for v in values[row:row + 16])
        lines.append(f"    {chunk},  // {32 + row}..{32 + row + 15}")
    lines.append("}};")
    return "\n".join(lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("afm_dir", help="folder holding Helvetica.afm, Times-Roman.afm, ...")
    parser.add_argument("-o", "--output",
                        default=os.path.join(here, "..", "pdf", "PdfFontMetrics.cpp"))
    args = parser.parse_args()

    tables = [("kCourier", [600] * 224)]
    for var, afm_file, family in TABLES:
        font_name, afm = read_afm(os.path.join(args.afm_dir, afm_file))
        if font_name != afm_file[:-4]:
            sys.exit(f"gen-font-widths: {afm_file} describes {font_name}")
        tables.append((var, build_table(afm, family)))

    # Courier is fixed-pitch: every glyph of the four AFM files is 600 wide.
    for name in ("Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"):
        _, afm = read_afm(os.path.join(args.afm_dir, name + ".afm"))
        if set(afm.values()) != {600}:
            sys.exit(f"gen-font-widths: {name} is not 600 units wide throughout")

    # The oblique Helvetica metrics must agree with the upright ones that
    # stand in for them.
    for upright, oblique in (("Helvetica", "Helvetica-Oblique"),
                             ("Helvetica-Bold", "Helvetica-BoldOblique")):
        _, a = read_afm(os.path.join(args.afm_dir, upright + ".afm"))
        _, b = read_afm(os.path.join(args.afm_dir, oblique + ".afm"))
        family = "Helvetica"
        if build_table(a, family) != build_table(b, family):
            sys.exit(f"gen-font-widths: {oblique} differs from {upright}")

    out = []
    out.append("// Generated by scripts/gen-font-widths.py; do not edit.")
    out.append("//")
    out.append("// Advance widths (thousandths of the font size) of codes 32..255 under")
    out.append("// WinAnsiEncoding, from the Adobe AFM metrics of the standard 14 Type 1 fonts")
    out.append("// (the Adobe Core14 AFM files of 1997 as shipped in Debian's")
    out.append("// python-matplotlib-data package, mpl-data/fonts/pdfcorefonts/*.afm;")
    out.append("// fonts-urw-base35 has the same widths).")
    out.append("// Courier holds 600 everywhere; in the proportional fonts codes 127, 129,")
    out.append("// 141, 143, 144, 157, 160 and 173 hold 0 and code 128 (Euro) holds 556")
    out.append("// (Helvetica) or 500 (Times).")
    out.append("")
    out.append('#include "pdf/PdfFontMetrics.h"')
    out.append("")
    out.append("namespace {")
    out.append("")
    for var, values in tables:
        out.append(format_table(var, values))
        out.append("")
    out.append("struct FontWidths {")
    out.append("    std::string_view baseFont;")
    out.append("    const std::array<std::uint16_t, 224>* widths;")
    out.append("};")
    out.append("")
    out.append(f"constexpr std::array<FontWidths, {len(FONTS)}> kFonts = {{{{")
    for base, var in FONTS:
        out.append(f'    {{"{base}", &{var}}},')
    out.append("}};")
    out.append("")
    out.append("}  // namespace")
    out.append("")
    out.append("const std::array<std::uint16_t, 224>* StandardFontWidths(std::string_view baseFont)")
    out.append("{")
    out.append("    for (const FontWidths& f : kFonts)")
    out.append("        if (f.baseFont == baseFont)")
    out.append("            return f.widths;")
    out.append("    return nullptr;")
    out.append("}")
    out.append("")

    with open(args.output, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
