/*
 * Opens the session bus connection on a worker thread that destruction joins.
 */
#include "app/SessionBusPreload.h"

#include <QDBusConnection>

TSessionBusPreload::TSessionBusPreload() : thread_([] { QDBusConnection::sessionBus(); }) {}

TSessionBusPreload::~TSessionBusPreload()
{
    if (thread_.joinable())
        thread_.join();
}
