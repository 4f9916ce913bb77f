#pragma once
// What the main window needs a few milliseconds into its making, made ahead
// on one thread of its own while the window looks up its first fonts:
// - the connection to the desktop's session bus (D-Bus), which Qt's
//   accessibility bridge asks for when the first caption is made: about 2 ms
//   here (loading libdbus, starting Qt's D-Bus thread, waiting for the
//   connection). There is one per process and any thread may ask for it;
//   the bridge then finds it made, or waits for it. The bridge, its bus and
//   what it tells the desktop stay Qt's own.
// - the SVG pictures of the windows (app/widgets/PicturePreload.h), which
//   the pictures take once their fonts' captions are measured.

#include <thread>

#include <QStringList>

#include "app/widgets/PicturePreload.h"

class TWindowPreload {
public:
    // Starts the thread; the application must exist. `pictures` are the
    // resource names of the SVG pictures to parse.
    explicit TWindowPreload(QStringList pictures);
    // Waits for the thread; the pictures not taken go with it.
    ~TWindowPreload();
    TWindowPreload(const TWindowPreload&) = delete;
    TWindowPreload& operator=(const TWindowPreload&) = delete;

private:
    TPicturePreload pictures_;
    std::thread thread_;
};
