#include "app/Program.h"

#include "app/Principal.h"
#include "app/Propos.h"

TProgram::TProgram(Services& services, const FormatSettings& fs)
    : form1_(std::make_unique<TForm1>(services, fs)),
      aboutForm_(std::make_unique<TAboutForm>(services))
{
    form1_->SetAboutForm(aboutForm_.get());
}

// The About box goes first: the main window only points to it.
TProgram::~TProgram()
{
    form1_->SetAboutForm(nullptr);
    aboutForm_.reset();
}
