#pragma once
// The picture holder of the platform: one picture of any kind, or none.

#include <memory>
#include <utility>

#include "platform/Graphic.h"

// A picture holder: empty, or one picture of any kind, owned.
class TPicture {
public:
    TPicture() = default;
    explicit TPicture(const TGraphic& graphic) { Assign(&graphic); }
    TPicture(const TPicture& other) { Assign(other.Graphic()); }
    TPicture& operator=(const TPicture& other);

    // The held picture (owned by the holder), or null.
    const TGraphic* Graphic() const { return graphic_.get(); }
    TGraphic* Graphic() { return graphic_.get(); }
    // Holds a copy of the picture; null empties the holder.
    void Assign(const TGraphic* graphic);
    void Assign(const TPicture& other) { Assign(other.Graphic()); }
    void SetGraphic(std::unique_ptr<TGraphic> graphic) { graphic_ = std::move(graphic); }
    // No picture, or a picture without pixels.
    bool Empty() const { return !graphic_ || graphic_->Empty(); }
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }

private:
    std::unique_ptr<TGraphic> graphic_;
};
