#pragma once
// The eight verdict rules and their French texts.

#include <string>

// The rules, tested in order 1..8 without early exit: the last rule that
// holds wins. Values in hundredths of g/l (mg/dl). Returns that rule's
// number, or 0 when none holds.
int VerdictRule(long ct, long tg);
// The same from values in g/l, compared on hundredths.
int VerdictRule(double ct, double tg);
// The verdict text of rule 1..8 (Windows-1252); empty for 0.
const std::string& VerdictText(int rule);
