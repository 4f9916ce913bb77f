#pragma once
// Qt's accessibility bridge connects to the desktop's session bus (D-Bus)
// the first time a widget tells of a change, which the main window's first
// caption does: about 2 ms here, loading libdbus, starting Qt's D-Bus thread
// and waiting for the connection, before the window can go on being built.
// The connection is one per process and may be asked for from any thread,
// so it is made on a thread of its own as soon as the application exists,
// while the main window measures its captions' fonts; the bridge then finds
// it made (or waits for it to be). Nothing else changes: the bridge, its
// bus and what it tells the desktop are Qt's, as before.

#include <thread>

class TSessionBusPreload {
public:
    // Starts connecting; the application (QCoreApplication) must exist.
    TSessionBusPreload();
    // Waits for the connection to be made or to fail.
    ~TSessionBusPreload();
    TSessionBusPreload(const TSessionBusPreload&) = delete;
    TSessionBusPreload& operator=(const TSessionBusPreload&) = delete;

private:
    std::thread thread_;
};
