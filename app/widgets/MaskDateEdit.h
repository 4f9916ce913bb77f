#pragma once
// The masked date field: two optional day digits, the date separator, two
// optional month digits, the separator and four year digits. Unfilled
// places show "_" on screen and read as blanks.

#include "app/widgets/FlatEdit.h"

class TMaskDateEdit : public TFlatEdit {
    Q_OBJECT
public:
    TMaskDateEdit(char dateSeparator, QWidget* parent);

    // The mask for a separator: "99/99/0000" with '/' replaced.
    static QString DateMask(char dateSeparator);

    // The text as the field gives it to the report and the sheet: what the
    // screen shows, blanks in the unfilled places ("  /  /    " when empty).
    QString MaskText() const;
};
