// What assistive technology learns about the controls through the toolkit's
// accessibility interfaces: each control's role, and its name from its Hint,
// else from the static text whose FocusControl it is, else from its caption
// or its component name; the tool buttons' press action.

#include "StdCtrlsTesting.h"

#include <ComCtrls.h>
#include <Grids.h>
#include <StdCtrls.h>

#include <QAccessible>
#include <QAccessibleActionInterface>

#include <string>

namespace {

std::string NameOf(const TControl* control)
{
    QAccessibleInterface* iface = AccessibleOf(control);
    return iface ? iface->text(QAccessible::Name).toStdString() : "(no interface)";
}

template <class T>
T* Make(TForm* form, TWinControl* parent, const std::string& name)
{
    auto* control = new T(form);
    control->SetName(name);
    control->SetParent(parent);
    return control;
}

} // namespace

class Accessible : public FormTest {};

TEST_F(Accessible, EachControlHasTheRoleOfItsKind)
{
    form->SetCaption("Notes - [LVex]");
    auto* bar = Make<TToolBar>(form.get(), form.get(), "ToolBar1");
    auto* button = Make<TToolButton>(form.get(), bar, "ToolButton1");
    auto* memo = Make<TMemo>(form.get(), form.get(), "Memo1");
    auto* scrollBar = Make<TScrollBar>(form.get(), form.get(), "ScrollBar1");
    auto* grid = Make<TStringGrid>(form.get(), form.get(), "StringGrid1");
    auto* text = Make<TStaticText>(form.get(), form.get(), "StaticText1");
    ASSERT_TRUE(ShowActive());

    const struct {
        const TControl* control;
        QAccessible::Role role;
    } cases[] = {
        {form.get(), QAccessible::Window}, {bar, QAccessible::ToolBar},     {button, QAccessible::PushButton},
        {memo, QAccessible::EditableText}, {scrollBar, QAccessible::ScrollBar}, {grid, QAccessible::Table},
        {text, QAccessible::StaticText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control->Name().empty() ? "the form" : c.control->Name());
        QAccessibleInterface* iface = AccessibleOf(c.control);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), c.role);
        EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
    }
    // The window is named by its caption, and follows it.
    EXPECT_EQ(NameOf(form.get()), "Notes - [LVex]");
    form->SetCaption("Other & more");
    EXPECT_EQ(NameOf(form.get()), "Other & more");
}

TEST_F(Accessible, ANameComesFromTheHintElseTheLabelElseTheCaptionElseTheComponentName)
{
    auto* memo = Make<TMemo>(form.get(), form.get(), "Memo1");
    auto* bar = Make<TToolBar>(form.get(), form.get(), "ToolBar1");
    auto* button = Make<TToolButton>(form.get(), bar, "ToolButton1");
    auto* label = Make<TStaticText>(form.get(), form.get(), "StaticText1");
    label->SetCaption("&Notes");
    // A label inside another control names a control anywhere on the form.
    auto* inner = Make<TStaticText>(form.get(), bar, "StaticText2");
    inner->SetCaption("Button label");
    ASSERT_TRUE(ShowActive());

    // Each step changes one thing; the names of all three controls follow.
    const struct {
        const char* step;
        std::function<void()> change;
        const char* memo;
        const char* button;
    } steps[] = {
        {"nothing set", [] {}, "Memo1", "ToolButton1"},
        {"captions", [&] { button->SetCaption("&Open"); }, "Memo1", "Open"},
        {"labels", [&] { label->SetFocusControl(memo); }, "Notes", "Open"},
        {"a label's new caption", [&] { label->SetCaption("Diary && log"); }, "Diary & log", "Open"},
        {"hints", [&] { memo->SetHint("Today's notes"); button->SetHint("Open a file"); }, "Today's notes", "Open a file"},
        {"hints shown", [&] { memo->SetShowHint(true); }, "Today's notes", "Open a file"},
        {"hints cleared", [&] { memo->SetHint(""); button->SetHint(""); }, "Diary & log", "Open"},
        {"label moved on", [&] { label->SetFocusControl(nullptr); inner->SetFocusControl(memo); }, "Button label", "Open"},
        {"label freed", [&] { delete inner; }, "Memo1", "Open"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.change();
        EXPECT_EQ(NameOf(memo), s.memo);
        EXPECT_EQ(NameOf(button), s.button);
    }
    // Shown, the hint is the tooltip too; not shown, there is none.
    memo->SetHint("Today's notes");
    EXPECT_EQ(memo->Peer()->Widget()->toolTip().toStdString(), "Today's notes");
    memo->SetShowHint(false);
    EXPECT_TRUE(memo->Peer()->Widget()->toolTip().isEmpty());

    // A labelled control freed first leaves the label pointing nowhere.
    label->SetFocusControl(memo);
    delete memo;
    EXPECT_EQ(label->FocusControl(), nullptr);
}

TEST_F(Accessible, AToolButtonIsPressedThroughItsPressAction)
{
    auto* bar = Make<TToolBar>(form.get(), form.get(), "ToolBar1");
    auto* button = Make<TToolButton>(form.get(), bar, "ToolButton1");
    EventCounter clicks;
    button->OnClick = clicks.Handler();
    ASSERT_TRUE(ShowActive());

    QAccessibleActionInterface* actions = AccessibleOf(button)->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(clicks.lastSender, button);
    // Disabled, it does nothing, as a click does nothing.
    button->SetEnabled(false);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(clicks.count, 1);
    // The toolbar is no button.
    EXPECT_FALSE(AccessibleOf(bar)->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}
