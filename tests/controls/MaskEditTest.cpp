// TMaskEdit: the class library's mask characters taking and refusing what is
// typed, literals and blanks, the fields of the mask, Text and EditText from
// the keyboard and from code, and a change of mask.

#include "StdCtrlsTesting.h"

#include <Mask.h>

#include <QAccessible>
#include <QLineEdit>

#include <string>

namespace {

class MaskEditTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        edit = new TMaskEdit(form.get());
        edit->SetBounds(16, 16, 200, 24);
        edit->OnChange = changes.Handler();
    }

    bool ShowFocused()
    {
        edit->SetParent(form.get());
        return ShowActive() && WaitUntil([this] { return edit->Focused(); });
    }

    // Types each character into a fresh box, from its first place.
    void TypeFresh(const QString& keys)
    {
        edit->SetEditText("");
        edit->SetSelStart(0);
        Type(keys);
    }

    TMaskEdit* edit = nullptr;
    EventCounter changes;
};

TEST_F(MaskEditTest, WithoutAMaskItIsAnEdit)
{
    EXPECT_FALSE(edit->IsMasked());
    ASSERT_TRUE(ShowFocused());
    Type("a1-");
    EXPECT_EQ(edit->Text(), "a1-");
    EXPECT_EQ(edit->EditText(), "a1-");
    EXPECT_EQ(changes.count, 3);
}

// Each case types its keys into an empty box: what the box then shows, and
// what Text reads.
TEST_F(MaskEditTest, EachMaskCharacterTakesWhatItShould)
{
    const struct {
        const char* mask;
        const char* keys;
        const char* editText;
        const char* text;
    } cases[] = {
        {"LL;1;_", "a1b", "ab", "ab"},             // letters only
        {"00;1;_", "a5x7", "57", "57"},            // digits only
        {"AA;1;_", "-a1", "a1", "a1"},             // letters or digits
        {"CC;1;_", "-!", "-!", "-!"},              // anything
        {"##;1;_", "+5", "+5", "+5"},              // digits and signs
        {">LL<LL;1;_", "abCD", "ABcd", "ABcd"},    // case
        {">L<>L;1;_", "ab", "Ab", "Ab"},           // case off again
        {"\\L0;1;_", "7", "L7", "L7"},             // an escaped literal
        {"00_00;1;_", "1234", "12 34", "12 34"},   // '_' is a space
        {"000;1;*", "4", "4**", "4  "},            // another blank character
        {"(000)00;0;_", "12345", "(123)45", "12345"},  // literals left out of Text
        {"(000)00;1;_", "12", "(12_)__", "(12 )  "}, // blanks read as spaces
        {"l9;1;_", "x1", "x1", "x1"},              // optional places
        {"A-a;1;_", "12", "1-2", "1-2"},           // the caret skips the literal
    };
    ASSERT_TRUE(ShowFocused());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        edit->SetEditMask(c.mask);
        EXPECT_TRUE(edit->IsMasked());
        TypeFresh(c.keys);
        EXPECT_EQ(edit->EditText(), c.editText);
        EXPECT_EQ(edit->Text(), c.text);
        EXPECT_EQ(dynamic_cast<QLineEdit*>(WidgetOf(edit))->displayText().toStdString(), c.editText)
            << "what the box shows";
    }
}

TEST_F(MaskEditTest, ATelephoneNumberTypedKeyByKey)
{
    edit->SetEditMask("!(999)000-0000;1;_");
    EXPECT_EQ(edit->EditText(), "(___)___-____");
    EXPECT_EQ(edit->Text(), "(   )   -    ");
    ASSERT_TRUE(ShowFocused());
    edit->SetSelStart(0);
    changes.count = 0;
    Type("4155551234");
    EXPECT_EQ(edit->EditText(), "(415)555-1234");
    EXPECT_EQ(edit->Text(), "(415)555-1234");
    EXPECT_EQ(changes.count, 10);
    // Backspace leaves a blank in place, the literals stay.
    Key(Qt::Key_Backspace, Qt::NoModifier, "\b");
    EXPECT_EQ(edit->EditText(), "(415)555-123_");
    // Literals left out of Text.
    edit->SetEditMask("!(999)000-0000;0;_");
    EXPECT_EQ(edit->Text(), "415555123 ");
}

// A text set by code goes into the places as the mask's fields say; the same
// with a window and without.
TEST_F(MaskEditTest, TextSetByCodeFillsThePlaces)
{
    const struct {
        const char* mask;
        const char* text;
        const char* editText;
        const char* readBack;
    } cases[] = {
        {"(000)000-0000;0;_", "4155551234", "(415)555-1234", "4155551234"},
        {"(000)000-0000;1;_", "(415)555-1234", "(415)555-1234", "(415)555-1234"},
        {"999;0;_", "12", "12_", "12 "},
        {"!999;0;_", "12", "_12", " 12"},           // '!' fills from the right
        {"(000);1;_", "(1 3)", "(1_3)", "(1 3)"},
        {"00;1;_", "a7", "_7", " 7"},                // a place keeps out what it does not take
        {">LL;1;_", "ab", "AB", "AB"},
    };
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "without a window");
        if (shown) {
            ASSERT_TRUE(ShowFocused());
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(c.mask);
            edit->SetEditMask(c.mask);
            edit->SetText(c.text);
            EXPECT_EQ(edit->EditText(), c.editText);
            EXPECT_EQ(edit->Text(), c.readBack);
        }
    }
    // And EditText is set place by place.
    edit->SetEditMask("(000)00;0;_");
    changes.count = 0;
    edit->SetEditText("(1_3)45");
    EXPECT_EQ(edit->Text(), "1 345");
    EXPECT_EQ(changes.count, 1);
    edit->SetEditText("(1_3)45");
    EXPECT_EQ(changes.count, 1) << "the same text again changes nothing";
}

TEST_F(MaskEditTest, ANewMaskKeepsTheText)
{
    edit->SetText("12345");
    edit->SetEditMask("000-00;0;_");
    EXPECT_EQ(edit->EditText(), "123-45");
    ASSERT_TRUE(ShowFocused());
    EXPECT_EQ(dynamic_cast<QLineEdit*>(WidgetOf(edit))->displayText().toStdString(), "123-45");
    edit->SetEditMask("");
    EXPECT_FALSE(edit->IsMasked());
    EXPECT_EQ(edit->Text(), "12345");
    Key(Qt::Key_End);
    Type("x");
    EXPECT_EQ(edit->Text(), "12345x") << "no mask keeps anything out";
}

TEST_F(MaskEditTest, AssistiveTechnologyReadsAnEditableText)
{
    edit->SetEditMask("00:00;1;_");
    edit->SetHint("Start time");
    ASSERT_TRUE(ShowFocused());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(WidgetOf(edit));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::EditableText);
    EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), "Start time");
    Type("0930");
    EXPECT_EQ(edit->Text(), "09:30");
}

} // namespace
