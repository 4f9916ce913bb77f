#pragma once
// The program's windows, living until the program ends: the main window,
// made first and shown at start, then the About box and the report
// template. These two are not seen in the first frame, so they are made
// once it is on screen, or earlier if asked for first.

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
    TProgram(const TProgram&) = delete;
    TProgram& operator=(const TProgram&) = delete;

    TForm1& Form1() { return *form1_; }
    // Made at the first call if the main window's first frame has not yet
    // made them.
    TAboutForm& AboutForm();
    TQuickReportImage& QuickReportImage();

private:
    Services& services_;
    const FormatSettings& fs_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TAboutForm> aboutForm_;
    std::unique_ptr<TQuickReportImage> quickReportImage_;
};
