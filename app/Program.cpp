#include "app/Program.h"

#include <QObject>

#include "app/Impression.h"
#include "app/Principal.h"
#include "app/Propos.h"
#include "app/StartTrace.h"

TProgram::TProgram(Services& services, const FormatSettings& fs)
    : services_(services), fs_(fs), form1_(std::make_unique<TForm1>(services, fs))
{
    form1_->SetAboutForm([this] { return &AboutForm(); });
    form1_->SetQuickReportImage([this] { return &QuickReportImage(); });
    QObject::connect(form1_.get(), &TForm1::FirstFrameShown, form1_.get(), [this] {
        AboutForm();
        QuickReportImage();
        StartTrace("About box and report template made");
    });
}

TAboutForm& TProgram::AboutForm()
{
    if (!aboutForm_)
        aboutForm_ = std::make_unique<TAboutForm>(services_);
    return *aboutForm_;
}

TQuickReportImage& TProgram::QuickReportImage()
{
    if (!quickReportImage_)
        quickReportImage_ = std::make_unique<TQuickReportImage>(form1_->Chart(), fs_);
    return *quickReportImage_;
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
