#pragma once
// SVG pictures parsed ahead, on another thread than the main one: reading
// the thirteen files of the windows took about 1.5 ms of the start. While a
// preload lives, each TImage made takes its parsed picture from it, and
// parses its file itself only when none is left.

#include <future>
#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

class QSvgRenderer;
class QThread;

class TPicturePreload {
public:
    // One picture per name of `resources` (a name given twice gives two);
    // nothing is parsed yet. The application must exist. At most one
    // preload lives at a time.
    explicit TPicturePreload(QStringList resources);
    // Parse must have run, or must never run.
    ~TPicturePreload();
    TPicturePreload(const TPicturePreload&) = delete;
    TPicturePreload& operator=(const TPicturePreload&) = delete;

    // The living preload, nullptr when none lives.
    static TPicturePreload* Current();

    // Parses the pictures, once, on any thread; they then belong to the
    // main thread.
    void Parse();
    // A parsed picture of `resource`; nullptr when none is left. Called on
    // the main thread; waits for Parse to end.
    std::unique_ptr<QSvgRenderer> Take(const QString& resource);

private:
    QStringList resources_;
    QThread* mainThread_;
    std::vector<std::pair<QString, std::unique_ptr<QSvgRenderer>>> pictures_;
    std::promise<void> parsed_;
    std::shared_future<void> ready_;
};
