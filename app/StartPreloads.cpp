#include "app/StartPreloads.h"

#include <QDBusConnection>

#include <fontconfig/fontconfig.h>

#include "app/sheet/ScreenFonts.h"

TStartTask ReadFontConfiguration()
{
    // On the calling thread: it reads the environment, which the
    // application object changes as it starts.
    if (UseLiberationSansOnly(TFontUse::Windows))
        return TStartTask();
    return TStartTask([] { FcInit(); });
}

TStartTask ConnectSessionBus()
{
    return TStartTask([] { QDBusConnection::sessionBus(); });
}
