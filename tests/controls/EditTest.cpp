// TEdit (and TCustomEdit under it): what the user types reaching Text and
// OnChange, OnKeyPress changing or swallowing a character, MaxLength,
// PasswordChar, ReadOnly, NumbersOnly, CharCase, the selection, AutoSelect,
// Tab order, the caret as the focus mark, the sunken edge and what assistive
// technology reads.

#include "StdCtrlsTesting.h"

#include <StdCtrls.h>

#include <QAccessible>
#include <QLineEdit>

#include <string>

namespace {

// Drives a TEdit with simulated keys and clicks, and checks its properties against the QLineEdit
// beneath it, the accessible interface and the pixels it draws. The fixture makes the edit without
// a parent, so a test can set properties before there is a window. ShowFocused then parents it,
// shows the form and waits for the focus, which typing depends on. One counter hears OnChange for
// the whole test, so changes made while preparing must be cleared or allowed for before a count is
// compared.
QLineEdit* LineWidget(const TControl* edit) { return dynamic_cast<QLineEdit*>(WidgetOf(edit)); }

// Changes 'a' to 'b' and keeps 'x' from the edit; records every key.
struct KeyChanger {
    std::string seen;
    // The key comes by reference, so the handler answers by writing to it: another character is
    // typed in its place, and '\0' types nothing.
    void Press(TObject*, char& key)
    {
        // Recorded before the change, so seen holds what was typed and not what reached the edit.
        seen += key;
        if (key == 'a')
            key = 'b';
        else if (key == 'x')
            key = '\0';
    }
    // The handler is bound to this object's address, so the object must outlive any key sent to
    // the edit.
    TKeyPressEvent Handler() { return TKeyPressEvent::Bind<&KeyChanger::Press>(this); }
};

class EditTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        edit = new TEdit(form.get());
        edit->SetName("Edit1");
        edit->SetBounds(16, 16, 160, 24);
        // Hooked last, so nothing set above can add to the count.
        edit->OnChange = changes.Handler();
    }

    // Shows the form with the edit in it and waits for the edit to have the focus.
    bool ShowFocused()
    {
        edit->SetParent(form.get());
        // Controls parented earlier would come before the edit in the tab order; moving it to 0
        // makes it the one the form focuses first.
        edit->SetTabOrder(0);
        return ShowActive() && WaitUntil([this] { return edit->Focused(); });
    }

    // Owned by the form passed to its constructor, so the fixture does not delete it.
    TEdit* edit = nullptr;
    EventCounter changes;
};

TEST_F(EditTest, DefaultsAreTheClassLibrarys)
{
    // A separate edit, because the fixture's already has a name and bounds. It has no owner or
    // parent, so the defaults are read without a window, and it is destroyed at the end of the
    // test.
    TEdit fresh(nullptr);
    EXPECT_EQ(fresh.Width(), 121);
    EXPECT_EQ(fresh.Height(), 21);
    EXPECT_TRUE(fresh.TabStop());
    EXPECT_EQ(fresh.Color(), clWindow);
    EXPECT_TRUE(fresh.AutoSelect());
    EXPECT_EQ(fresh.CharCase(), ecNormal);
    EXPECT_EQ(fresh.MaxLength(), 0);
    EXPECT_EQ(fresh.PasswordChar(), '\0');
    EXPECT_FALSE(fresh.ReadOnly());
    EXPECT_FALSE(fresh.NumbersOnly());
    EXPECT_EQ(fresh.Text(), "");
}

TEST_F(EditTest, TypingReachesTextAndRaisesOnChangeForEachChange)
{
    edit->SetText("set before");
    EXPECT_EQ(changes.count, 1);
    ASSERT_TRUE(ShowFocused());
    EXPECT_EQ(LineWidget(edit)->text().toStdString(), "set before") << "shown once the window is made";
    edit->SetText("");
    // Reset after the text is cleared, since clearing is itself a change; from here the eight
    // characters of "Hi there" count 8, Backspace makes 9 and setting "code" makes 10.
    changes.count = 0;
    Type("Hi there");
    EXPECT_EQ(edit->Text(), "Hi there");
    EXPECT_EQ(changes.count, 8);
    EXPECT_EQ(changes.lastSender, edit);
    Key(Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(edit->Text(), "Hi ther");
    EXPECT_EQ(changes.count, 9);
    // By code: once, and not at all for the text it already has.
    edit->SetText("code");
    edit->SetText("code");
    EXPECT_EQ(changes.count, 10);
    EXPECT_EQ(LineWidget(edit)->text().toStdString(), "code");
}

TEST_F(EditTest, OnKeyPressChangesOrSwallowsTheCharacter)
{
    KeyChanger changer;
    edit->OnKeyPress = changer.Handler();
    ASSERT_TRUE(ShowFocused());
    Type("max a");
    EXPECT_EQ(changer.seen, "max a");
    EXPECT_EQ(edit->Text(), "mb b") << "'a' became 'b', 'x' typed nothing";
    // Five keys give four changes: 'm', 'b' for 'a', the space and 'b' again; the swallowed 'x'
    // raises none.
    EXPECT_EQ(changes.count, 4);
}

TEST_F(EditTest, MaxLengthStopsTyping)
{
    edit->SetMaxLength(4);
    ASSERT_TRUE(ShowFocused());
    Type("abcdef");
    EXPECT_EQ(edit->Text(), "abcd");
    // The two characters past the limit raise no OnChange either.
    EXPECT_EQ(changes.count, 4);
    // No limit: typing goes on.
    edit->SetMaxLength(0);
    Type("ef");
    EXPECT_EQ(edit->Text(), "abcdef");
    // Text set by code is held to it too, and a shorter limit cuts the text.
    edit->SetMaxLength(3);
    EXPECT_EQ(edit->Text(), "abc");
    EXPECT_EQ(LineWidget(edit)->text().toStdString(), "abc");
    edit->SetText("wxyz");
    EXPECT_EQ(edit->Text(), "wxy");
}

TEST_F(EditTest, PasswordCharMasksTheTextAndMakesAPasswordField)
{
    edit->SetPasswordChar('*');
    ASSERT_TRUE(ShowFocused());
    Type("secret");
    // The same widget is read again after each later change of the mask, so those changes must
    // take effect on the live window without replacing it.
    QLineEdit* line = LineWidget(edit);
    EXPECT_EQ(edit->Text(), "secret");
    EXPECT_EQ(line->displayText().toStdString(), "******");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(line);
    ASSERT_NE(iface, nullptr);
    EXPECT_TRUE(iface->state().passwordEdit);
    EXPECT_EQ(iface->text(QAccessible::Value).toStdString().find("secret"), std::string::npos)
        << "assistive technology does not read the password out";

    edit->SetPasswordChar('#');
    EXPECT_EQ(line->displayText().toStdString(), "######");
    // '\0' is the unmasked state, so both the shown text and the accessible password mark must go
    // back to plain.
    edit->SetPasswordChar('\0');
    EXPECT_EQ(line->displayText().toStdString(), "secret");
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(line)->state().passwordEdit);
}

TEST_F(EditTest, ReadOnlyKeepsTheUserOutButNotTheProgram)
{
    edit->SetText("fixed");
    edit->SetReadOnly(true);
    ASSERT_TRUE(ShowFocused());
    // Drops the change counted when "fixed" was set, so 0 below speaks for the keys alone.
    changes.count = 0;
    Type("zz");
    Key(Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(edit->Text(), "fixed");
    EXPECT_EQ(changes.count, 0);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(LineWidget(edit))->state().readOnly);
    edit->SetText("by code");
    EXPECT_EQ(edit->Text(), "by code");
    edit->SetReadOnly(false);
    // Moves the caret to the end, so the character is appended wherever SetText left the caret.
    Key(Qt::Key_End);
    Type("!");
    EXPECT_EQ(edit->Text(), "by code!");
}

TEST_F(EditTest, NumbersOnlyTakesOnlyDigitsFromTheKeyboard)
{
    edit->SetNumbersOnly(true);
    ASSERT_TRUE(ShowFocused());
    // Each character is judged by itself: the letters, the minus, the point and the space are
    // dropped, and 1, 2, 3 and 4 give the four changes.
    Type("a1b2-3.4 ");
    EXPECT_EQ(edit->Text(), "1234");
    EXPECT_EQ(changes.count, 4);
    edit->SetText("by code: 12");
    EXPECT_EQ(edit->Text(), "by code: 12") << "the program may set any text";
    edit->SetNumbersOnly(false);
    Key(Qt::Key_End);
    Type("x");
    EXPECT_EQ(edit->Text(), "by code: 12x");
}

TEST_F(EditTest, CharCaseTurnsWhatIsTypedAndTheText)
{
    edit->SetCharCase(ecUpperCase);
    edit->SetText("mixed Case");
    EXPECT_EQ(edit->Text(), "MIXED CASE");
    ASSERT_TRUE(ShowFocused());
    // Clears any selection made as the focus arrived; otherwise the typing would replace the text
    // instead of adding to it.
    Key(Qt::Key_End);
    Type(" ok");
    EXPECT_EQ(edit->Text(), "MIXED CASE OK");
    EXPECT_EQ(LineWidget(edit)->text().toStdString(), "MIXED CASE OK");
    changes.count = 0;
    // Another case turns the text there is, once.
    edit->SetCharCase(ecLowerCase);
    EXPECT_EQ(edit->Text(), "mixed case ok");
    EXPECT_EQ(changes.count, 1);
    Type("AB");
    EXPECT_EQ(edit->Text(), "mixed case okab");
    edit->SetCharCase(ecNormal);
    Type("CD");
    EXPECT_EQ(edit->Text(), "mixed case okabCD");
    // One change for turning the text to lower case, two for "AB" and two for "CD"; going back to
    // ecNormal leaves the text alone and adds none.
    EXPECT_EQ(changes.count, 5);
}

// The selection, the same whether the edit has a window yet or not.
TEST_F(EditTest, SelectionPropertiesWorkWithAndWithoutAWindow)
{
    // The pass without a window has to come first, because ShowFocused creates the window and
    // nothing here takes it away.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "without a window");
        if (shown) {
            ASSERT_TRUE(ShowFocused());
        }
        changes.count = 0;
        edit->SetText("Hello world");
        edit->SetSelStart(6);
        EXPECT_EQ(edit->SelStart(), 6);
        EXPECT_EQ(edit->SelLength(), 0);
        edit->SetSelLength(5);
        EXPECT_EQ(edit->SelText(), "world");
        edit->SetSelText("there");
        EXPECT_EQ(edit->Text(), "Hello there");
        EXPECT_EQ(edit->SelLength(), 0);
        EXPECT_EQ(edit->SelStart(), 11) << "the caret after what was put in";
        // SetText and SetSelText count one each; moving or sizing the selection is no change.
        EXPECT_EQ(changes.count, 2);
        // Past the end is held to the text.
        edit->SetSelStart(3);
        edit->SetSelLength(100);
        // From 3 only 8 of the 11 characters remain, so a length of 100 is cut to 8.
        EXPECT_EQ(edit->SelText(), "lo there");
        edit->SetSelStart(50);
        EXPECT_EQ(edit->SelStart(), 11);
        edit->SelectAll();
        EXPECT_EQ(edit->SelLength(), 11);
        // Replacing the whole selection with nothing empties the edit, which the typing after the
        // loop relies on.
        edit->SetSelText("");
        EXPECT_EQ(edit->Text(), "");
    }
    // What the user selects is what the properties read.
    Type("abcdef");
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    // SelStart is the left end even when selecting backwards: the caret goes from 6 to 4, leaving
    // 4 and 5 selected.
    EXPECT_EQ(edit->SelStart(), 4);
    EXPECT_EQ(edit->SelLength(), 2);
    EXPECT_EQ(edit->SelText(), "ef");
}

TEST_F(EditTest, AutoSelectSelectsAllWhenTheKeyboardBringsTheFocus)
{
    auto* other = new TEdit(form.get());
    other->SetBounds(16, 60, 160, 24);
    other->SetParent(form.get());
    other->SetText("Other text");
    edit->SetText("Some text");
    ASSERT_TRUE(ShowFocused());
    Key(Qt::Key_Tab);
    ASSERT_TRUE(other->Focused());
    EXPECT_EQ(other->SelLength(), 10) << "Tab selects all";
    // The other edit is last in the order, so Tab wraps round to the first.
    Key(Qt::Key_Tab);
    ASSERT_TRUE(edit->Focused());
    EXPECT_EQ(edit->SelText(), "Some text");

    // Without AutoSelect the caret stays where it was.
    other->SetAutoSelect(false);
    // Also drops the selection left by the earlier Tab, so a length of 0 below shows that the
    // focus selected nothing.
    other->SetSelStart(2);
    Key(Qt::Key_Tab);
    ASSERT_TRUE(other->Focused());
    EXPECT_EQ(other->SelLength(), 0);
    EXPECT_EQ(other->SelStart(), 2);

    // A click puts the caret, it does not select all.
    ClickAt(form.get(), TPoint{edit->ClientOrigin().X + edit->Width() - 4, ScreenCentreOf(edit).Y});
    ASSERT_TRUE(WaitUntil([&] { return edit->Focused(); }));
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->SelStart(), 9);
}

TEST_F(EditTest, TabAndShiftTabFollowTheTabOrder)
{
    auto* second = new TEdit(form.get());
    second->SetTop(60);
    second->SetParent(form.get());
    auto* third = new TEdit(form.get());
    third->SetTop(100);
    third->SetParent(form.get());
    edit->SetParent(form.get());
    // The controls were parented as second, third, edit; moving third to the front gives third,
    // second, edit, the order the Tabs below follow.
    third->SetTabOrder(0);
    ASSERT_TRUE(ShowActive());
    ASSERT_TRUE(WaitUntil([&] { return third->Focused(); })) << "the lowest tab order starts";
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusedControl(), second);
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusedControl(), edit);
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusedControl(), third);
    // Going backwards from the first control wraps to the last.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedControl(), edit);
}

TEST_F(EditTest, TheFocusedEditShowsItsCaret)
{
    auto* other = new TEdit(form.get());
    other->SetTop(60);
    other->SetParent(form.get());
    ASSERT_TRUE(ShowFocused());
    const QColor base = Rgb(clWindow);
    // Inside the edge, any pixel that is not the white face.
    auto marks = [&](const TEdit* e) {
        const QImage image = WidgetOf(e)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int count = 0;
        // The margin of 3 skips the two-pixel edge and one pixel more, so the frame is not counted
        // as a mark.
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                count += image.pixelColor(x, y) != base ? 1 : 0;
        return count;
    };
    // The caret blinks: wait for it to be shown.
    EXPECT_TRUE(WaitUntil([&] { return marks(edit) > 0; })) << "no caret in the focused empty edit";
    EXPECT_EQ(marks(other), 0) << "an edit without the focus shows nothing";
}

TEST_F(EditTest, DrawnAsAWhiteBoxWithASunkenTwoPixelEdge)
{
    edit->SetParent(form.get());
    ASSERT_TRUE(ShowActive());
    const QImage image = WidgetOf(edit)->grab().toImage();
    const int w = image.width(), h = image.height();
    // The edge is sampled at the middle of each side, away from the corners where the light and
    // dark lines meet.
    EXPECT_EQ(image.pixelColor(w / 2, 0), Rgb(clBtnShadow));
    EXPECT_EQ(image.pixelColor(0, h / 2), Rgb(clBtnShadow));
    EXPECT_EQ(image.pixelColor(w / 2, 1), Rgb(cl3DDkShadow));
    EXPECT_EQ(image.pixelColor(w / 2, h - 1), Rgb(clBtnHighlight));
    EXPECT_EQ(image.pixelColor(w - 1, h / 2), Rgb(clBtnHighlight));
    EXPECT_EQ(image.pixelColor(w / 2, h - 2), Rgb(cl3DLight));
    // Just inside the right edge, clear of the frame and far from a caret at the left.
    EXPECT_EQ(image.pixelColor(w - 4, h / 2), Rgb(clWindow));
    // Its own colour fills the face.
    edit->SetColor(clYellow);
    EXPECT_EQ(WidgetOf(edit)->grab().toImage().pixelColor(w - 4, h / 2), Rgb(clYellow));
}

TEST_F(EditTest, AssistiveTechnologyReadsAnEditableTextNamedByItsLabel)
{
    auto* label = new TLabel(form.get());
    label->SetParent(form.get());
    label->SetTop(50);
    ASSERT_TRUE(ShowFocused());
    edit->SetText("typed");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(LineWidget(edit));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_TRUE(iface->state().editable);
    EXPECT_TRUE(iface->state().focused);
    EXPECT_EQ(iface->text(QAccessible::Value).toStdString(), "typed");
    // With no label pointing at it, the edit is read by its component name.
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Edit1");
    label->SetCaption("&City");
    label->SetFocusControl(edit);
    // The interface obtained earlier gives the new name, so it must follow the label as it is now;
    // the '&' that marks the access key is left out.
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "City");
}

} // namespace
