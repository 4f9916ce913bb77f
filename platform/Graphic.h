#pragma once
// Base of the pictures held in memory: bitmaps and JPEG pictures.

#include <memory>
#include <string>

#include "platform/ClassRegistry.h"

class TBitmap;

class TGraphic : public TPersistent {
public:
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // True when the picture has no pixels to show.
    virtual bool Empty() const = 0;
    virtual std::string ClassName() const = 0;
    // A deep copy of the same kind of picture.
    virtual std::unique_ptr<TGraphic> Clone() const = 0;

    // Gives a bitmap this picture's pixels; TBitmap::Assign calls it for
    // pictures of other kinds. The base class cannot and throws
    // EConvertError.
    virtual void AssignTo(TBitmap& target) const;

protected:
    TGraphic() = default;
    TGraphic(const TGraphic&) = default;
    TGraphic& operator=(const TGraphic&) = default;
};

// The error of assigning a picture to one that cannot take it over.
[[noreturn]] void ThrowAssignError(const TGraphic& source, const std::string& targetClass);
