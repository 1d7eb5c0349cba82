#include "Accessibility.h"

#include "ListsPrivate.h"
#include "Peer.h"

#include <ComCtrls.h>
#include <ExtCtrls.h>
#include <Forms.h>
#include <StdCtrls.h>
#include <Windows.h>

#include <QAccessible>
#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QMenu>
#include <QWidget>

namespace {

const char* const kDecoration = "lvexDecoration";

TControl* ControlOf(const QWidget* widget)
{
    const auto* carrier = dynamic_cast<const CarrierBase*>(widget);
    return carrier && carrier->peer ? carrier->peer->Control() : nullptr;
}

// A caption's '&' marks its accelerator and is not read out; "&&" is one '&'.
std::string WithoutAccelerator(const std::string& caption)
{
    std::string text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}

// The control a label (a static text or a painted label) names, or null.
const TControl* LabelledBy(const TControl* label)
{
    if (const auto* text = dynamic_cast<const TStaticText*>(label))
        return text->FocusControl();
    if (const auto* painted = dynamic_cast<const TCustomLabel*>(label))
        return painted->FocusControl();
    return nullptr;
}

// A caption as it is read out: a label that shows its '&' as it is is read so.
std::string SpokenCaption(const TControl* control)
{
    if (const auto* label = dynamic_cast<const TCustomLabel*>(control); label && !label->ShowAccelChar())
        return label->Caption();
    return WithoutAccelerator(control->Caption());
}

const TControl* LabelFor(const TControl* control, const TControl* in)
{
    if (LabelledBy(in) == control)
        return in;
    if (const auto* parent = dynamic_cast<const TWinControl*>(in))
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (const TControl* label = LabelFor(control, parent->Controls(i)))
                return label;
    return nullptr;
}

QAccessible::Role RoleOf(const QWidget* widget, const TControl* control)
{
    if (dynamic_cast<const TForm*>(control) && widget->isWindow())
        return QAccessible::Window;
    if (dynamic_cast<const TToolBar*>(control))
        return QAccessible::ToolBar;
    if (dynamic_cast<const TToolButton*>(control))
        return QAccessible::PushButton;
    if (dynamic_cast<const TPanel*>(control))
        return QAccessible::Pane;
    if (dynamic_cast<const TImage*>(control))
        return QAccessible::Graphic;
    if (dynamic_cast<const TSplitter*>(control))
        return QAccessible::Splitter;
    if (dynamic_cast<const TStatusBar*>(control))
        return QAccessible::StatusBar;
    // Their tabs are the toolkit's tab row: a page tab list with a page tab each.
    if (dynamic_cast<const TPageControl*>(control) || dynamic_cast<const TTabControl*>(control) ||
        dynamic_cast<const TTabSheet*>(control))
        return QAccessible::Pane;
    if (dynamic_cast<const TBevel*>(control))
        return QAccessible::Separator;
    if (dynamic_cast<const TShape*>(control))
        return QAccessible::Graphic;
    if (dynamic_cast<const TPaintBox*>(control))
        return QAccessible::Canvas;
    if (dynamic_cast<const TCustomLabel*>(control))
        return QAccessible::StaticText;
    return QAccessible::Client;
}

// A widget the class library builds itself. Its children leave decoration
// out, and a point finds the child on top there, as the eye does.
class TControlAccessible : public QAccessibleWidget {
public:
    TControlAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return static_cast<int>(Children().size()); }

    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> children = Children();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return static_cast<int>(Children().indexOf(static_cast<QWidget*>(child->object())));
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QList<QWidget*> children = Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            QAccessibleInterface* child = QAccessible::queryAccessibleInterface(*it);
            if (child && !child->state().invisible && child->rect().contains(x, y))
                return child;
        }
        return nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (role() == QAccessible::PushButton)
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override
    {
        auto* button = dynamic_cast<TToolButton*>(ControlOf(widget()));
        if (name != pressAction() || !button) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (button->Enabled())
            RunGuarded([button] { button->Click(); });
    }

private:
    // The children as the toolkit lists them (in stacking order, the top one
    // last), without windows of their own, menus and decoration.
    QList<QWidget*> Children() const
    {
        QList<QWidget*> children;
        for (QObject* object : widget()->children()) {
            if (!object->isWidgetType())
                continue;
            auto* w = static_cast<QWidget*>(object);
            if (!w->isWindow() && !qobject_cast<QMenu*>(w) && !IsDecoration(w))
                children.append(w);
        }
        return children;
    }
};

// Decoration asked for on its own (an event names it): invisible and empty.
class TDecorationAccessible : public QAccessibleWidget {
public:
    explicit TDecorationAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
};

// An up-down is a spin box without a text of its own: its value is its
// Position, which assistive technology may read and set.
class TUpDownAccessible : public TControlAccessible, public QAccessibleValueInterface {
public:
    explicit TUpDownAccessible(QWidget* widget) : TControlAccessible(widget, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return TControlAccessible::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        const TUpDown* upDown = UpDown();
        if (t == QAccessible::Value && upDown)
            return QString::number(upDown->Position());
        return TControlAccessible::text(t);
    }

    QVariant currentValue() const override { return UpDown() ? QVariant(UpDown()->Position()) : QVariant(); }
    void setCurrentValue(const QVariant& value) override
    {
        if (TUpDown* upDown = UpDown(); upDown && upDown->Enabled())
            RunGuarded([upDown, &value] { upDown->SetPosition(value.toInt()); });
    }
    QVariant maximumValue() const override { return UpDown() ? QVariant(UpDown()->Max()) : QVariant(); }
    QVariant minimumValue() const override { return UpDown() ? QVariant(UpDown()->Min()) : QVariant(); }
    QVariant minimumStepSize() const override { return UpDown() ? QVariant(UpDown()->Increment()) : QVariant(); }

private:
    TUpDown* UpDown() const { return dynamic_cast<TUpDown*>(ControlOf(widget())); }
};

// A radio button: the toolkit describes a button that is not exclusive by
// its own rules as a check box, and the class library keeps each radio
// button's exclusivity itself (by parent). Checked on its action as on a
// click: a checked one stays checked.
class TRadioButtonAccessible : public QAccessibleWidget {
public:
    explicit TRadioButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override
    {
        QString text = QAccessibleWidget::text(t);
        if (text.isEmpty() && t == QAccessible::Name)
            text = QString::fromStdString(WithoutAccelerator(Button()->text().toStdString()));
        return text;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(toggleAction());
        return names;
    }

    void doAction(const QString& name) override
    {
        if (name != toggleAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (widget()->isEnabled()) {
            widget()->setFocus(Qt::OtherFocusReason);
            Button()->click();
        }
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (IsDecoration(widget))
        return new TDecorationAccessible(widget);
    // Widgets of the toolkit's own classes keep the toolkit's accessibility
    // (text, table, value); only the plain ones the class library paints
    // itself are described here.
    TControl* control = ControlOf(widget);
    if (QAccessibleInterface* combo = control ? ComboBoxAccessible(widget, control) : nullptr)
        return combo;
    if (dynamic_cast<TRadioButton*>(control) && className == QLatin1String("QRadioButton"))
        return new TRadioButtonAccessible(static_cast<QAbstractButton*>(widget));
    if (!control || className != QLatin1String("QWidget"))
        return nullptr;
    if (dynamic_cast<const TUpDown*>(control))
        return new TUpDownAccessible(widget);
    return new TControlAccessible(widget, RoleOf(widget, control));
}

} // namespace

void InstallAccessibility()
{
    static bool installed = false;
    if (!installed)
        QAccessible::installFactory(&Factory);
    installed = true;
}

void SetDecoration(QWidget* widget, bool decoration)
{
    if (decoration == widget->property(kDecoration).toBool())
        return;
    widget->setProperty(kDecoration, decoration ? QVariant(true) : QVariant());
    DecorationChanged(widget);
}

// Asked only when assistive technology reads the tree, so that placing and
// styling windows costs nothing for it.
bool IsDecoration(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->property(kDecoration).toBool())
            return true;
        auto* control = dynamic_cast<TWinControl*>(ControlOf(w));
        // A translucent form (AlphaBlend) is layered too, and no decoration.
        if (control && !dynamic_cast<TForm*>(control) && control->HandleAllocated() &&
            (GetWindowLongA(control->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED))
            return true;
    }
    return false;
}

void DecorationChanged(QWidget* widget)
{
    // The toolkit keeps the interface it made for the widget while it was
    // something else (shown as a plain panel, say).
    if (QAccessibleInterface* iface = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

std::string AccessibleNameOf(const TControl* control)
{
    // A window's caption shows its '&' as it is.
    if (dynamic_cast<const TForm*>(control))
        return control->Caption();
    if (!control->Hint().empty())
        return control->Hint();
    // A status bar is read out by the text it shows.
    if (const auto* bar = dynamic_cast<const TStatusBar*>(control); bar && !bar->ShownText().empty())
        return bar->ShownText();
    const TControl* top = control;
    while (top->Parent())
        top = top->Parent();
    if (const TControl* label = LabelFor(control, top); label && !label->Caption().empty())
        return SpokenCaption(label);
    if (!control->Caption().empty())
        return SpokenCaption(control);
    return control->Name();
}

void UpdateAccessibleName(const TControl* control)
{
    if (QWidget* widget = WidgetOf(control)) {
        const QString name = QString::fromStdString(AccessibleNameOf(control));
        if (widget->accessibleName() != name)
            widget->setAccessibleName(name);
    }
}
