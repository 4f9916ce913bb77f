/*
 * Parses SVG files on the thread that calls Parse and hands each renderer out once. Take blocks on
 * the shared future until Parse has filled the list, which is why the list needs no lock.
 */
#include "app/widgets/PicturePreload.h"

#include <QCoreApplication>
#include <QSvgRenderer>
#include <QThread>

namespace {

TPicturePreload* current = nullptr;

}  // namespace

TPicturePreload::TPicturePreload(QStringList resources)
    : resources_(std::move(resources)),
      mainThread_(QCoreApplication::instance()->thread()),
      ready_(parsed_.get_future().share())
{
    current = this;
}

TPicturePreload::~TPicturePreload()
{
    current = nullptr;
}

TPicturePreload* TPicturePreload::Current()
{
    return current;
}

void TPicturePreload::Parse()
{
    for (const QString& resource : resources_) {
        // A QObject can only be pushed away by the thread it lives in, so the move cannot wait for
        // Take.
        auto picture = std::make_unique<QSvgRenderer>(resource);
        // Made here, drawn by its widget on the main thread.
        picture->moveToThread(mainThread_);
        pictures_.emplace_back(resource, std::move(picture));
    }
    parsed_.set_value();
}

std::unique_ptr<QSvgRenderer> TPicturePreload::Take(const QString& resource)
{
    ready_.wait();
    // A taken entry stays as a null pointer and is skipped, so a name listed twice yields its
    // second picture next time.
    for (auto& [name, picture] : pictures_)
        if (picture && name == resource)
            return std::move(picture);
    return nullptr;
}
