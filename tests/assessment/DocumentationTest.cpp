// The pages a person reads against the tables the program writes from: the
// help pages, the manual pages and the README name every result key, every
// alert with its limit and sentence, the two Friedewald limits, the value
// range, the mmol/l factors and the program's colours as the code has them.
// A row added to a table without its words on the pages fails here.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "assessment/Decimal.h"
#include "assessment/Goals.h"
#include "assessment/ResultChart.h"
#include "assessment/ResultTable.h"
#include "assessment/Units.h"
#include "platform/Cp1252.h"

namespace {

const FormatSettings kFrench;

std::string Page(const std::string& path)
{
    std::ifstream in(VALORIX_SOURCE_DIR "/" + path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << path << " missing";
    return text.str();
}

// Troff escapes a hyphen as "\-"; the words are compared without them.
std::string Manual(const std::string& path)
{
    std::string text = Page(path);
    for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at))
        text.erase(at, 1);
    return text;
}

// A limit in mg/dl as the pages write it: "3,40 g/l".
std::string Grams(long hundredths)
{
    return GramsText(hundredths, kFrench) + " g/l";
}

// Ten-thousandths as "0,3867".
std::string Factor(long tenThousandths)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld,%04ld", tenThousandths / 10000, tenThousandths % 10000);
    return text;
}

struct TDocument {
    const char* Name;
    std::string Text;
};

void ExpectIn(const TDocument& page, const std::string& words)
{
    EXPECT_NE(page.Text.find(words), std::string::npos) << page.Name << " does not say \"" << words << "\"";
}

const TDocument kEstimates{"resources/help/estimations.html", Page("resources/help/estimations.html")};
const TDocument kCalculations{"resources/help/calculs.html", Page("resources/help/calculs.html")};
const TDocument kInput{"resources/help/saisie.html", Page("resources/help/saisie.html")};
const TDocument kSheetManual{"docs/man/valorix-sheet.1", Manual("docs/man/valorix-sheet.1")};
const TDocument kWindowManual{"docs/man/valorix.1", Manual("docs/man/valorix.1")};
const TDocument kEnglishManual{"docs/man/en/valorix-sheet.1", Manual("docs/man/en/valorix-sheet.1")};
const TDocument kEnglishWindowManual{"docs/man/en/valorix.1", Manual("docs/man/en/valorix.1")};
const TDocument kReadme{"README.md", Page("README.md")};

TEST(Documentation, EveryResultKeyIsListed)
{
    for (const TResultRow& row : ResultRows()) {
        const std::string key = std::string(row.Key) + "=";
        ExpectIn(kEstimates, key);
        ExpectIn(kSheetManual, key);
        ExpectIn(kEnglishManual, key);
        ExpectIn(kReadme, "`" + key);
    }
}

TEST(Documentation, EveryAlertWithItsLimitAndSentence)
{
    for (const TAlertRow& alert : AlertRows()) {
        for (const TDocument* page : {&kEstimates, &kSheetManual, &kEnglishManual, &kReadme})
            ExpectIn(*page, alert.Code);
        ExpectIn(kEstimates, cp1252::ToUtf8(AlertSentence(alert)));
        if (alert.Limit > 0) {
            ExpectIn(kEstimates, Grams(alert.Limit));
            ExpectIn(kSheetManual, Grams(alert.Limit));
        }
    }
    ExpectIn(kEstimates, cp1252::ToUtf8(BarNote(EvaluatePanel({250, 50, 400, 100}))));
    ExpectIn(kEstimates, cp1252::ToUtf8(BarNote(EvaluatePanel({250, 50, 400, std::nullopt}))));
}

// The risk categories and their LDL goals, as the table has them, and the
// sentences of the goal, on the goal's help page; the codes and goals in
// the manuals and the README.
TEST(Documentation, EveryRiskCategoryWithItsGoal)
{
    const TDocument goals{"resources/help/objectif.html", Page("resources/help/objectif.html")};
    for (const TRiskGoal& goal : RiskGoals()) {
        ExpectIn(goals, goal.Label);
        ExpectIn(goals, std::string("<td>") + goal.Name + "</td>");
        ExpectIn(goals, "au-dessous de " + Grams(goal.Goal));
        for (const TDocument* page : {&kSheetManual, &kEnglishManual, &kReadme}) {
            ExpectIn(*page, goal.Name);
            ExpectIn(*page, cp1252::ToUtf8(GramsText(goal.Goal, kFrench)) + (page == &kReadme ? " g/l" : ""));
        }
    }
    const TPanelResult reached = EvaluatePanel({150, 70, 100, 95}, TRisk::Low);
    const TPanelResult notReached = EvaluatePanel({200, 50, 250, 100}, TRisk::High);
    ExpectIn(goals, cp1252::ToUtf8(GoalLines(*reached.Goal)[1]));
    ExpectIn(goals, cp1252::ToUtf8(GoalLines(*notReached.Goal)[0]));
    ExpectIn(goals, cp1252::ToUtf8(GoalLines(*notReached.Goal)[1]));
    ExpectIn(goals, "Eur Heart J");
}

// The alert and the chart's bar have limits of their own: every page that
// speaks of one says both, in the same words.
TEST(Documentation, TheTwoFriedewaldLimitsAreToldAlike)
{
    for (const TDocument* page : {&kEstimates, &kCalculations, &kSheetManual, &kWindowManual, &kEnglishManual,
                                  &kEnglishWindowManual, &kReadme}) {
        ExpectIn(*page, Grams(kFriedewaldMaxTG));
        ExpectIn(*page, Grams(kPlanellaBarAboveTG));
    }
    ExpectIn(kCalculations, Grams(kDarkRedLdlAbove));
    // The older, shorter forms of the same limits.
    for (const TDocument* page : {&kEstimates, &kCalculations})
        for (const char* older : {"3,5 g/l", "3,4 g/l", "1,6 g/l"})
            EXPECT_EQ(page->Text.find(older), std::string::npos) << page->Name << " still says " << older;
}

// A count of the estimates in prose ("les quatre estimations") goes stale
// the day one more is added, and no key check sees it: the pages name them,
// they never count them.
TEST(Documentation, NoPageCountsTheEstimates)
{
    static const std::regex counted(
        "\\b(deux|trois|quatre|cinq|six|sept|huit|neuf|dix|two|three|four|five|six|seven|eight|nine|ten|[0-9]"
        "+)"
        "\\s+(autres\\s+|other\\s+|LDL\\s+)?(estimations?|estimates?|formules|formulas)\\b",
        std::regex::icase);
    std::vector<std::string> pages{"README.md", "docs/man/valorix.1", "docs/man/valorix-sheet.1",
                                   "docs/man/en/valorix.1", "docs/man/en/valorix-sheet.1"};
    for (const auto& entry : std::filesystem::directory_iterator(VALORIX_SOURCE_DIR "/resources/help"))
        if (entry.path().extension() == ".html")
            pages.push_back("resources/help/" + entry.path().filename().string());
    for (const std::string& page : pages) {
        const std::string text = Page(page);
        for (auto m = std::sregex_iterator(text.begin(), text.end(), counted); m != std::sregex_iterator();
             ++m)
            ADD_FAILURE() << page << " counts them: \"" << m->str() << "\"";
    }
}

TEST(Documentation, ValueRangeAndFactors)
{
    const std::string lowest = GramsText(kMinMeasured, kFrench), highest = GramsText(kMaxMeasured, kFrench);
    for (const TDocument* page : {&kInput, &kSheetManual, &kReadme, &kEstimates}) {
        ExpectIn(*page, lowest);
        ExpectIn(*page, highest);
    }
    EXPECT_EQ(cp1252::ToUtf8(MeasuredRangeText()), lowest + " à " + highest);
    for (const TDocument* page : {&kEstimates, &kSheetManual, &kReadme}) {
        ExpectIn(*page, Factor(kCholesterolPerMillimole));
        ExpectIn(*page, Factor(kTriglyceridesPerMillimole));
    }
}

TEST(Documentation, TheHelpPagesUseTheProgramsColours)
{
    const TDocument style{"resources/help/help.css", Page("resources/help/help.css")};
    for (const TColor colour : {clOrange, clBrown}) {
        char hex[8];
        // TColor holds red in the low byte.
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x", static_cast<unsigned>(colour) & 0xFF,
                      (static_cast<unsigned>(colour) >> 8) & 0xFF,
                      (static_cast<unsigned>(colour) >> 16) & 0xFF);
        ExpectIn(style, hex);
    }
}

}  // namespace
