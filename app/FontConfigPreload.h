#pragma once
// Fontconfig reads the whole font configuration of the machine (some fifty
// files under /etc/fonts, then its caches) the first time a font is looked
// up: about 5 ms, and the main window cannot be laid out before, since its
// captions are placed by their measured widths. Reading it needs nothing
// from Qt, so it runs on a thread of its own while the application connects
// to the display and loads its platform plugin; the window then finds
// fontconfig ready. The configuration read is the very one Qt would read
// itself, so every text is drawn as before.

#include <thread>

class TFontConfigPreload {
public:
    // Starts reading on a thread of its own.
    TFontConfigPreload();
    // Waits for the reading (as Wait).
    ~TFontConfigPreload();
    TFontConfigPreload(const TFontConfigPreload&) = delete;
    TFontConfigPreload& operator=(const TFontConfigPreload&) = delete;

    // Returns when the configuration is read; call it before the first font
    // is used, so that Qt does not start a reading of its own meanwhile.
    void Wait();

private:
    std::thread thread_;
};
