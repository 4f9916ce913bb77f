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
    // No work: Wait returns at once.
    TStartTask() = default;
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

// The windows draw every text in Liberation Sans (Arial and MS Sans Serif
// stand for it) and the help pages in Liberation Sans and Mono: fontconfig is
// given that family's folder, DejaVu's for what a user types in a script
// Liberation lacks, the rendering rules the system gives Liberation and the
// user's own rules (UseLiberationSansOnly, app/sheet/ScreenFonts.h), which
// takes a fraction of a millisecond. The whole configuration of the machine (some fifty files
// under /etc/fonts, then the caches of every font) took some 5 ms to read,
// and each font the window uses cost a match against all of them under Qt's
// font lock: 24 of the main thread's 86 million instructions to its first
// frame, 3-11 ms as the machine was loaded. A text both families lack (Chinese,
// Japanese, Indic scripts) shows as boxes, as the result sheet refuses it.
// Where the folder lacks the font, or the user chose a configuration
// (FONTCONFIG_FILE, FONTCONFIG_PATH), the system's is read instead, on the
// thread returned, while the application connects to the display; wait for it
// before the first font is used, so that Qt does not start a reading of its
// own meanwhile. Should Qt ask all the same, fontconfig makes a second
// configuration for Qt's thread and keeps whichever is set first: no harm,
// only the time is not saved. Call before the application object exists.
TStartTask ReadFontConfiguration();

// Qt's accessibility bridge connects to the desktop's session bus (D-Bus)
// the first time a widget tells of a change, which the main window's first
// caption does: about 2 ms, loading libdbus, starting Qt's D-Bus thread and
// waiting for the connection. The connection is one per process and may be
// asked for from any thread once the application (QCoreApplication) exists;
// made while the main window measures its captions' fonts, the bridge then
// finds it made (or waits for it to be).
TStartTask ConnectSessionBus();
