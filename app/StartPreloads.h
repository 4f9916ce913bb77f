#pragma once
// Work of the program's start that needs nothing from the main thread, done
// on threads of their own while the main thread goes on, so that the main
// window is on screen sooner. What each one prepares is exactly what Qt
// would otherwise prepare itself on first use: nothing is drawn or told to
// the desktop differently.

#include <functional>
#include <thread>

// One piece of such work, on its own thread from construction.
class TStartTask {
public:
    explicit TStartTask(std::function<void()> work) : thread_(std::move(work)) {}
    // Waits for the work (as Wait).
    ~TStartTask() { Wait(); }
    TStartTask(TStartTask&&) = default;
    TStartTask& operator=(TStartTask&&) = delete;
    TStartTask(const TStartTask&) = delete;
    TStartTask& operator=(const TStartTask&) = delete;

    // Returns when the work is done.
    void Wait()
    {
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::thread thread_;
};

// Fontconfig reads the whole font configuration of the machine (some fifty
// files under /etc/fonts, then its caches) the first time a font is looked
// up: about 5 ms, and the main window cannot be laid out before, since its
// captions are placed by their measured widths. Reading it needs nothing
// from Qt, so it can run while the application connects to the display and
// loads its platform plugin. Wait for it before the first font is used, so
// that Qt does not start a reading of its own meanwhile. Should Qt ask all
// the same, fontconfig makes a second configuration for Qt's thread and keeps
// whichever is set first: no harm, only the time is not saved.
TStartTask ReadFontConfiguration();

// Qt's accessibility bridge connects to the desktop's session bus (D-Bus)
// the first time a widget tells of a change, which the main window's first
// caption does: about 2 ms, loading libdbus, starting Qt's D-Bus thread and
// waiting for the connection. The connection is one per process and may be
// asked for from any thread once the application (QCoreApplication) exists;
// made while the main window measures its captions' fonts, the bridge then
// finds it made (or waits for it to be).
TStartTask ConnectSessionBus();
