#pragma once
// What the windows' own widgets tell assistive technology (screen readers,
// voice control, switch access) through Qt's accessibility: a role, a name,
// a plain-text description, a state and the actions a user can start.
//
// - a command picture (TImage::SetCommand) and the warning sign: a button
//   with its caption as name, the "Press" action and its shortcut;
// - a link (TLinkLabel): a link with the "Press" action;
// - a flat field (TFlatEdit and the masked date field): a text field whose
//   state says "invalid entry" while it is marked (TFlatEdit::SetWarned);
// - a spin field's text part: a spin button with its value, range and step;
// - the result chart: a chart, named and described by the window.
// Every other widget keeps what Qt gives it.

#include <QString>

class QWidget;

// Installs the factory that gives these widgets their interfaces; once per
// application, before the first window is shown (later calls do nothing).
void InstallAccessibleWidgets();

// A tooltip as assistive technology reads it: plain text, also when the
// tooltip is rich text shown as a table.
QString PlainText(const QString& textOrHtml);

// Sets the widget's tooltip and gives assistive technology the same words
// as plain text (the accessible description).
void SetToolTipAndDescription(QWidget& widget, const QString& toolTip);
