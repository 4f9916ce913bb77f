#include "app/StartPreloads.h"

#include <QDBusConnection>

#include <fontconfig/fontconfig.h>

TStartTask ReadFontConfiguration()
{
    return TStartTask([] { FcInit(); });
}

TStartTask ConnectSessionBus()
{
    return TStartTask([] { QDBusConnection::sessionBus(); });
}
