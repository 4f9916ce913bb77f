#pragma once
// The program's windows, created at start in this order and living until
// the program ends: the main window, the About box, the report template.

#include <memory>

#include "app/Services.h"
#include "platform/FormatSettings.h"

class TAboutForm;
class TForm1;
class TQuickReportImage;

class TProgram {
public:
    // `services` and `fs` are not owned and must outlive the program.
    explicit TProgram(Services& services, const FormatSettings& fs = DefaultFormatSettings());
    ~TProgram();

    TForm1& Form1() { return *form1_; }
    TAboutForm& AboutForm() { return *aboutForm_; }
    TQuickReportImage& QuickReportImage() { return *quickReportImage_; }

private:
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TAboutForm> aboutForm_;
    std::unique_ptr<TQuickReportImage> quickReportImage_;
};
