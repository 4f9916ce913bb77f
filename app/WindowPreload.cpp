#include "app/WindowPreload.h"

#include <QDBusConnection>

TWindowPreload::TWindowPreload(QStringList pictures)
    : pictures_(std::move(pictures)), thread_([this] {
          // The bus first: the first caption comes before the first picture.
          QDBusConnection::sessionBus();
          pictures_.Parse();
      })
{
}

TWindowPreload::~TWindowPreload()
{
    thread_.join();
}
