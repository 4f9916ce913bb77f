#include "app/widgets/FlatEdit.h"

#include <utility>

#include <QAccessible>
#include <QPainter>
#include <QValidator>

#include "app/sheet/ScreenFonts.h"
#include "app/sheet/SheetName.h"

namespace {

// The text keeps its length, so the cursor stays where it was.
class TUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Rewrites the input in place and accepts it, so no text is refused for its letter case.
        input = UpperCaseLetters(std::move(input));
        return Acceptable;
    }
};

}  // namespace

TFlatEdit::TFlatEdit(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(3, 0, 3, 0);
    setAutoFillBackground(true);
    SetFace(Qt::white);
    // A name in a script the windows' fonts lack shows in the system's font
    // for it rather than as boxes.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (AddSystemFontsFor(text))
            update();
    });
}

void TFlatEdit::SetCharCase(TEditCharCase charCase)
{
    setValidator(charCase == ecUpperCase ? new TUpperCaseValidator(this) : nullptr);
    if (charCase == ecUpperCase)
        setText(text());  // the validator also runs on a set text
}

void TFlatEdit::SetWarned(bool warned)
{
    if (warned == warned_)
        return;
    warned_ = warned;
    SetFace(face_);
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}

void TFlatEdit::SetFace(const QColor& face)
{
    // The requested face is kept even while the warning colour is shown, so that clearing the
    // warning can bring it back.
    face_ = face;
    const QColor shown = warned_ ? kWarnedFace : face;
    QPalette pal = palette();
    // All three groups get the same colours, otherwise a disabled field or one in an inactive
    // window would change its look.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, shown);
        pal.setColor(group, QPalette::Window, shown);
        pal.setColor(group, QPalette::Text, Qt::black);
    }
    setPalette(pal);
}

void TFlatEdit::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    QPainter p(this);
    p.setBrush(Qt::NoBrush);
    if (hasFocus()) {
        // Two pixels inside the border; the text margins leave room for them.
        p.setPen(QPen(kFocusMark, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    if (warned_) {
        // A two-pixel pen centred one pixel in covers pixels 0 and 1, the focus mark pixels 1 and
        // 2. Drawn last, the warning leaves one pixel of the mark visible.
        p.setPen(QPen(kWarnedBorder, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        return;
    }
    p.setPen(kFlatBorder);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
