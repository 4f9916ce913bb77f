#include "assessment/PanelResult.h"

#include <stdexcept>

#include "assessment/Decimal.h"
#include "assessment/LdlEstimates.h"
#include "assessment/Verdict.h"
#include "platform/Cp1252.h"

namespace {

// Ordered as they are listed under the tooltip's table and under
// "Remarques".
constexpr TAlertRow kAlertRows[] = {
    {"friedewald-tg", kFriedewaldMaxTG,
     "Triglycérides au-dessus de %s g/l : le LDL de Friedewald n'est pas fiable.", true,
     [](const TPanelResult& r) { return r.Measured.TG > kFriedewaldMaxTG; }},
    {"ldl-negatif", 0, "Le LDL de Friedewald est négatif.", true,
     [](const TPanelResult& r) { return r.Friedewald < 0; }},
    {"planella-apob", 0, "Apolipoprotéine B non dosée : le LDL de Planella n'est pas calculable.", false,
     [](const TPanelResult& r) { return !r.Planella; }},
    {"martin-tg", kMartinMaxTG + 1,
     "Triglycérides de %s g/l ou plus : le LDL de Martin/Hopkins n'est pas calculable.", false,
     [](const TPanelResult& r) { return !r.Martin; }},
    {"sampson-tg", kSampsonMaxTG,
     "Triglycérides au-dessus de %s g/l : le LDL de Sampson n'est pas calculable.", false,
     [](const TPanelResult& r) { return !r.Sampson; }},
    {"hdl-superieur", 0,
     "HDL égal ou supérieur au cholestérol total : le bilan est invraisemblable ; vérifiez les valeurs.",
     false, [](const TPanelResult& r) { return r.Measured.HDL >= r.Measured.CT; }},
    // The chart's title stays empty then; this says why.
    {"aucune-regle", 0, "Aucune règle du tableau ne s'applique à ce bilan", false,
     [](const TPanelResult& r) { return r.Verdict == 0; }},
};

}  // namespace

TLipidValues LipidValuesOf(const LipidPanel& panel)
{
    TLipidValues v{Hundredths(panel.CT), Hundredths(panel.HDL), Hundredths(panel.TG), std::nullopt};
    if (panel.ApoB)
        v.ApoB = Hundredths(*panel.ApoB);
    return v;
}

std::optional<TLipidValues> LipidValuesOf(const LipidFieldTexts& texts, const FormatSettings& fs)
{
    LipidPanel panel;
    double apoB = 0;
    if (!TryStrToFloat(texts.CT, panel.CT, fs) || !TryStrToFloat(texts.HDL, panel.HDL, fs) ||
        !TryStrToFloat(texts.TG, panel.TG, fs))
        return std::nullopt;
    if (NotMeasured(texts.APOB))
        panel.ApoB.reset();
    else if (TryStrToFloat(texts.APOB, apoB, fs))
        panel.ApoB = apoB;
    else
        return std::nullopt;
    return LipidValuesOf(panel);
}

std::span<const TAlertRow> AlertRows()
{
    return kAlertRows;
}

const TAlertRow& FindAlert(std::string_view code)
{
    for (const TAlertRow& alert : kAlertRows)
        if (alert.Code == code)
            return alert;
    throw std::out_of_range("no alert " + std::string(code));
}

std::string AlertSentence(const TAlertRow& alert)
{
    std::string sentence = alert.Pattern;
    const std::size_t at = sentence.find("%s");
    // Sentences without "%s" ignore the limit. For "martin-tg" the limit is 399 + 1, written as
    // 4,00.
    if (at != std::string::npos)
        sentence.replace(at, 2, GramsText(alert.Limit, FormatSettings{}));
    return cp1252::FromUtf8(sentence);
}

std::string BarNote(const TPanelResult& result)
{
    if (result.Measured.TG <= kPlanellaBarAboveTG)
        return {};
    return AlertSentence({"", kPlanellaBarAboveTG,
                          result.Planella
                              ? "Triglycérides au-dessus de %s g/l : la barre LDL du graphique "
                                "montre le LDL de Planella."
                              : "Triglycérides au-dessus de %s g/l : la barre LDL du graphique "
                                "montre le LDL de Planella ; sans apolipoprotéine B, elle manque.",
                          false, nullptr});
}

bool TPanelResult::Alerted(std::string_view code) const
{
    // The code is compared by its characters, not by pointer; an unknown code gives false.
    for (const TAlertRow* alert : Alerts)
        if (alert->Code == code)
            return true;
    return false;
}

bool TPanelResult::FriedewaldDoubtful() const
{
    for (const TAlertRow* alert : Alerts)
        if (alert->DoubtsFriedewald)
            return true;
    return false;
}

TPanelResult EvaluatePanel(const TLipidValues& v, std::optional<TRisk> risk)
{
    TPanelResult r;
    r.Measured = v;
    r.VLDL = VldlOf(v.TG);
    r.Friedewald = FriedewaldLDL(v.CT, v.HDL, v.TG);
    if (v.ApoB)
        r.Planella = PlanellaLDL(v.CT / 100.0, v.TG / 100.0, *v.ApoB / 100.0);
    r.NonHDL = v.CT - v.HDL;
    if (v.TG <= kMartinMaxTG)
        r.Martin = MartinHopkinsLDL(v.TG, r.NonHDL);
    if (v.TG <= kSampsonMaxTG)
        r.Sampson = SampsonLDL(v.CT, v.HDL, v.TG);
    r.Verdict = VerdictRule(v.CT, v.TG);

    // The bars carry the values as their fields show them (v / 100.0 is the
    // double a two-decimal text parses to), the LDL bar Planella's full
    // value when triglycerides are high. Without an ApoB there is no
    // Planella LDL, and then no LDL bar rather than a value the bar does not
    // stand for.
    const bool highTG = v.TG > kPlanellaBarAboveTG;
    r.Bars = {
        {"CT", v.CT / 100.0, clOrange},
        {"HDL", v.HDL / 100.0, clOrange},
        {"TG", v.TG / 100.0, highTG ? clDarkRed : clOrange},
        {"VLDL", r.VLDL / 100.0, clOrange},
    };
    if (const std::optional<double> ldlBar = highTG ? r.Planella : r.Friedewald / 100.0)
        r.Bars.push_back({"LDL", *ldlBar, *ldlBar > kDarkRedLdlAbove / 100.0 ? clDarkRed : clOrange});

    for (const TAlertRow& alert : kAlertRows)
        if (alert.Applies(r))
            r.Alerts.push_back(&alert);

    // The goal is judged on the Friedewald LDL the window shows, unless an
    // alert doubts it.
    if (risk) {
        std::string doubt;
        if (r.Alerted("friedewald-tg"))
            doubt =
                AlertSentence({"", kFriedewaldMaxTG,
                               "au-dessus de %s g/l de triglycérides, le LDL de Friedewald n'est pas fiable",
                               false, nullptr});
        else if (r.Alerted("ldl-negatif"))
            doubt = cp1252::FromUtf8("le LDL de Friedewald est négatif");
        r.Goal = EvaluateGoal(*risk, r.Friedewald, doubt);
    }
    return r;
}
