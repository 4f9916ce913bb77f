#include "app/Program.h"

#include "app/Impression.h"
#include "app/Principal.h"
#include "app/Propos.h"
#include "app/StartTrace.h"

TProgram::TProgram(Services& services, const FormatSettings& fs)
    : form1_(std::make_unique<TForm1>(services, fs)),
      aboutForm_(std::make_unique<TAboutForm>(services)),
      quickReportImage_(std::make_unique<TQuickReportImage>(form1_->Chart(), fs))
{
    form1_->SetAboutForm(aboutForm_.get());
    form1_->SetQuickReportImage(quickReportImage_.get());
}

// The report template and the About box go first: the main window only
// points to them, and the template reads the main window's chart.
TProgram::~TProgram()
{
    form1_->SetQuickReportImage(nullptr);
    quickReportImage_.reset();
    form1_->SetAboutForm(nullptr);
    aboutForm_.reset();
}
