#pragma once
// Width tables of the twelve standard fonts the writer offers, generated from
// the Adobe metrics by scripts/gen-font-widths.py.

#include <array>
#include <cstdint>
#include <string_view>

// The widths of codes 32..255 (thousandths of the font size) of a standard
// font named by its BaseFont ("Helvetica", "Times-BoldItalic", ...); nullptr
// for any other name. The table lives for the whole run.
const std::array<std::uint16_t, 224>* StandardFontWidths(std::string_view baseFont);
