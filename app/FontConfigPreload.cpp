#include "app/FontConfigPreload.h"

#include <fontconfig/fontconfig.h>

// FcInit makes the process's current configuration. Should Qt ask for it
// while it is being made, fontconfig makes a second one for Qt's thread and
// keeps whichever is set first: no harm, only the time is not saved.
TFontConfigPreload::TFontConfigPreload() : thread_([] { FcInit(); }) {}

TFontConfigPreload::~TFontConfigPreload()
{
    Wait();
}

void TFontConfigPreload::Wait()
{
    if (thread_.joinable())
        thread_.join();
}
