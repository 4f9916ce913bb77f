#pragma once
// What the main window shows of the further LDL estimates: a tooltip on each
// derived field with non-HDL, the four LDL estimates side by side and the
// alerts, and a small warning sign beside the Friedewald field while that
// result is not to be trusted. The fields, the chart and everything printed
// or exported stay as the calculation makes them.

#include <QString>
#include <vector>

#include "assessment/PanelResult.h"
#include "platform/FormatSettings.h"

class QWidget;
class TImage;

// The tooltip text (rich text, French) of a calculated panel, made from the
// table of output rows: the headline row in bold, a table of the LDL
// estimates, then each alert's sentence, above 3,50 g/l of triglycerides
// which LDL the chart's bar shows, and with a risk category chosen the LDL
// goal's lines.
QString LdlAdviceToolTip(const TPanelResult& result, const FormatSettings& fs);

// The same in plain sentences, as assistive technology reads it:
// "Cholestérol non-HDL : 1,70 g/l. Cholestérol LDL : Friedewald 1,45 g/l,
// Planella 1,23 g/l, ..." and the alerts.
QString LdlAdviceText(const TPanelResult& result, const FormatSettings& fs);

// True when the Friedewald LDL is not to be trusted: an alert that says so
// holds (triglycerides above 3,40 g/l, "friedewald-tg", or a negative
// result, "ldl-negatif").
bool FriedewaldWarning(const TPanelResult& result);

class TLdlAdvice {
public:
    // `fields` are the derived fields that carry the tooltip; `friedewald`
    // is the field the sign stands beside, in the gap to its right. The
    // sign is a child of `window` named "ImageAlerte". Nothing is owned
    // here: the window owns the fields and the sign.
    TLdlAdvice(QWidget& window, std::vector<QWidget*> fields, const QWidget& friedewald,
               const FormatSettings& fs);

    // After a calculation: the tooltips of this panel, the sign shown or hidden.
    void Show(const TPanelResult& result);
    // After a reset: the fields are blank, so no tooltip and no sign.
    void Clear();

    TImage* Sign() const { return sign_; }

private:
    std::vector<QWidget*> fields_;
    TImage* sign_;
    const FormatSettings& fs_;
};
