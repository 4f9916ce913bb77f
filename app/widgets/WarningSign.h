#pragma once
// The warning sign beside a result not to be trusted: a picture that shows
// its tooltip also when clicked, or when Enter or the space bar is pressed
// while it has the focus, so that a reader without a mouse pointer resting
// on it (keyboard, touch screen) reads the same words. Tab reaches it while
// it shows; the focus draws a ring around it, as around the commands.

#include "app/widgets/Image.h"

class TWarningSign : public TImage {
    Q_OBJECT
public:
    explicit TWarningSign(QWidget* parent);

    // Shows the tooltip at once, under the sign.
    void ShowToolTip();
};
