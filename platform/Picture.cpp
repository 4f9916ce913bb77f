/*
 * Clones on assignment so that holders stay independent, and skips a graphic that is already held.
 */
#include "platform/Picture.h"

TPicture& TPicture::operator=(const TPicture& other)
{
    if (this != &other)
        Assign(other.Graphic());
    return *this;
}

void TPicture::Assign(const TGraphic* graphic)
{
    if (graphic == graphic_.get())
        return;
    graphic_ = graphic ? graphic->Clone() : nullptr;
}
