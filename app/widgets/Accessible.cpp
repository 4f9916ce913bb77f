#include "app/widgets/Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QTimer>

#include "app/widgets/Chart.h"
#include "app/widgets/FlatEdit.h"
#include "app/widgets/FloatSpinEdit.h"
#include "app/widgets/Image.h"
#include "app/widgets/LinkLabel.h"
#include "app/widgets/StatusLine.h"

namespace {

QString DescriptionOf(const QWidget& widget)
{
    if (!widget.accessibleDescription().isEmpty())
        return widget.accessibleDescription();
    return PlainText(widget.toolTip());
}

// Qt 6.4 has no "invalid entry" state (later versions do): there the
// field's name says it instead.
template <class TState>
constexpr bool HasInvalidEntry = requires(TState s)
{
    s.invalidEntry = 1;
};

template <class TState>
void SetInvalidEntry(TState& s, bool invalid)
{
    if constexpr (HasInvalidEntry<TState>)
        s.invalidEntry = invalid;
}

// Runs a press after the call that asked for it has returned: a command may
// open a modal dialog, which must not block the assistive technology's call.
void PressLater(QWidget* widget, void (*press)(QWidget*))
{
    QTimer::singleShot(0, widget, [target = QPointer<QWidget>(widget), press] {
        if (target)
            press(target);
    });
}

// A command picture, the warning sign and a link: a button (or link) with
// the "Press" action and its shortcut.
class TAccessibleCommand : public QAccessibleWidget {
public:
    TAccessibleCommand(QWidget* widget, QAccessible::Role role, void (*press)(QWidget*),
                       QString (*shortcut)(const QWidget*))
        : QAccessibleWidget(widget, role), press_(press), shortcut_(shortcut)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Description:
            return DescriptionOf(*widget());
        case QAccessible::Accelerator:
            return shortcut_(widget());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction())
            PressLater(widget(), press_);
        else
            QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (const QString keys = shortcut_(widget()); name == pressAction() && !keys.isEmpty())
            return {keys};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    void (*press_)(QWidget*);
    QString (*shortcut_)(const QWidget*);
};

// A flat field: its text, caret and selection, editing when it is not
// read-only, the "invalid entry" state while it is marked, and for a spin
// field's text part the value, range and step of its field.
class TAccessibleEdit : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface,
                        public QAccessibleValueInterface {
public:
    TAccessibleEdit(TFlatEdit* edit, TFloatSpinEdit* spin)
        : QAccessibleWidget(edit, spin ? QAccessible::SpinBox : QAccessible::EditableText), spin_(spin)
    {
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        switch (t) {
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::EditableTextInterface:
            return Edit()->isReadOnly() ? nullptr : static_cast<QAccessibleEditableTextInterface*>(this);
        case QAccessible::ValueInterface:
            return spin_ ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
        default:
            return QAccessibleWidget::interface_cast(t);
        }
    }

    QString text(QAccessible::Text t) const override
    {
        const QWidget& named = spin_ ? static_cast<const QWidget&>(*spin_) : *widget();
        switch (t) {
        case QAccessible::Name: {
            QString name = widget()->accessibleName();
            if (name.isEmpty())
                name = named.accessibleName();
            if (!HasInvalidEntry<QAccessible::State> && Edit()->Warned())
                name += QStringLiteral(" (invalide)");
            return name;
        }
        case QAccessible::Description:
            return !DescriptionOf(*widget()).isEmpty() ? DescriptionOf(*widget()) : DescriptionOf(named);
        case QAccessible::Value:
            // An empty field says what its placeholder says ("non dosée").
            return Edit()->text().isEmpty() ? Edit()->placeholderText() : Edit()->text();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // The caption whose buddy the field is, wherever it lies in the window
    // (a spin field's text part is not the caption's sibling).
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        if (!spin_ || !(match & QAccessible::Label))
            return found;
        for (QLabel* label : widget()->window()->findChildren<QLabel*>())
            if (label->buddy() == widget())
                if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label))
                    found.push_back({iface, QAccessible::Label});
        return found;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (Edit()->isReadOnly())
            s.readOnly = true;
        else
            s.editable = true;
        s.selectableText = true;
        SetInvalidEntry(s, Edit()->Warned());
        return s;
    }

    // Text
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && Edit()->hasSelectedText()) {
            *startOffset = Edit()->selectionStart();
            *endOffset = Edit()->selectionEnd();
        }
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            Edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            Edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        return Shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    QRect characterRect(int offset) const override
    {
        // The text starts after the field's margins, left-aligned.
        const QFontMetrics metrics(Edit()->font());
        const QString shown = Shown();
        const QRect inner = Edit()->contentsRect().marginsRemoved(Edit()->textMargins());
        const int x = inner.left() + metrics.horizontalAdvance(shown.left(offset));
        const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.at(offset)) : 1;
        const QRect local(x, inner.top() + (inner.height() - metrics.height()) / 2, width, metrics.height());
        return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    void scrollToSubstring(int, int endIndex) override { Edit()->setCursorPosition(endIndex); }
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    // Editing, as typing would: the field's mask and capitals apply.
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        Edit()->setSelection(startOffset, endOffset - startOffset);
        Edit()->insert(text);
    }

    // Value
    // An empty field has no value (a value not measured), not its lowest.
    QVariant currentValue() const override
    {
        return spin_->Text().isEmpty() ? QVariant() : QVariant(spin_->Value());
    }
    void setCurrentValue(const QVariant& value) override { spin_->SetValue(value.toDouble()); }
    QVariant maximumValue() const override { return spin_->Range().Max; }
    QVariant minimumValue() const override { return spin_->Range().Min; }
    QVariant minimumStepSize() const override { return spin_->Range().Increment; }

private:
    TFlatEdit* Edit() const { return static_cast<TFlatEdit*>(widget()); }
    QString Shown() const { return Edit()->displayText(); }

    TFloatSpinEdit* spin_;  // the spin field this is the text part of, or nullptr
};

// A widget with a role of its own and what Qt gives it otherwise.
class TAccessibleRole : public QAccessibleWidget {
public:
    TAccessibleRole(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return DescriptionOf(*widget());
        return QAccessibleWidget::text(t);
    }
};

// A spin field around its text part and buttons: a group whose name is its
// text part's, so that the field is not read twice.
class TAccessibleSpinGroup : public QAccessibleWidget {
public:
    explicit TAccessibleSpinGroup(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Grouping) {}
    // The focus is its text part's.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = false;
        s.focusable = false;
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name || t == QAccessible::Description)
            return {};
        return QAccessibleWidget::text(t);
    }
};

// A tooltip's window: its words as plain text, not the HTML of a table.
class TAccessibleToolTip : public QAccessibleWidget {
public:
    explicit TAccessibleToolTip(QLabel* label) : QAccessibleWidget(label, QAccessible::ToolTip) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return PlainText(static_cast<QLabel*>(widget())->text());
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || className != QLatin1String(object->metaObject()->className()))
        return nullptr;  // each widget once, for its own class
    if (auto* image = qobject_cast<TImage*>(widget)) {
        if (!image->IsCommand())
            return new TAccessibleRole(widget, QAccessible::Graphic);
        return new TAccessibleCommand(
            widget, QAccessible::Button, [](QWidget* w) { static_cast<TImage*>(w)->Press(); },
            [](const QWidget* w) { return static_cast<const TImage*>(w)->ShortcutText(); });
    }
    if (qobject_cast<TLinkLabel*>(widget))
        return new TAccessibleCommand(
            widget, QAccessible::Link, [](QWidget* w) { static_cast<TLinkLabel*>(w)->Activate(); },
            [](const QWidget*) { return QString(); });
    if (auto* edit = qobject_cast<TFlatEdit*>(widget)) {
        // A spin field's only field is its text part (which may be asked
        // for while the spin field is still being made).
        return new TAccessibleEdit(edit, qobject_cast<TFloatSpinEdit*>(widget->parentWidget()));
    }
    if (qobject_cast<TFloatSpinEdit*>(widget))
        return new TAccessibleSpinGroup(widget);
    if (qobject_cast<TChart*>(widget))
        return new TAccessibleRole(widget, QAccessible::Chart);
    if (qobject_cast<TStatusLine*>(widget))
        return new TAccessibleRole(widget, QAccessible::StatusBar);
    if (className == QLatin1String("QTipLabel"))
        if (auto* label = qobject_cast<QLabel*>(widget))
            return new TAccessibleToolTip(label);
    return nullptr;
}

}  // namespace

void InstallAccessibleWidgets()
{
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

QString PlainText(const QString& textOrHtml)
{
    if (!Qt::mightBeRichText(textOrHtml))
        return textOrHtml;
    return QTextDocumentFragment::fromHtml(textOrHtml).toPlainText().trimmed();
}

void SetToolTipAndDescription(QWidget& widget, const QString& toolTip)
{
    widget.setToolTip(toolTip);
    widget.setAccessibleDescription(PlainText(toolTip));
}
