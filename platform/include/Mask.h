#pragma once
// Edits whose text follows a mask (TMaskEdit).

#include <StdCtrls.h>

#include <string>

// An edit that takes only what its EditMask allows, position by position.
//
// The mask: L a letter, l a letter or nothing; A a letter or digit, a a
// letter, digit or nothing; C any character, c any character or nothing; 0 a
// digit, 9 a digit or nothing; # a digit, + or - or nothing; > turns the
// letters after it upper case, < lower case, <> neither; \ makes the next
// character a literal; _ is a literal space; ! fills the text from the right
// when it is set by code (literals left out). Any other character is a
// literal, shown in place and skipped by the caret. Two more fields may follow,
// each after a ';': 0 if the literals are left out of Text (1, the default,
// keeps them), and the character shown where nothing is typed yet ('_' by
// default). "!(999)000-0000;1;_" is a telephone number.
class TCustomMaskEdit : public TCustomEdit {
public:
    explicit TCustomMaskEdit(TComponent* AOwner);

    const std::string& EditMask() const { return FEditMask; }
    // Keeps Text as far as the new mask lets it.
    void SetEditMask(const std::string& value);
    bool IsMasked() const { return !FEditMask.empty(); }

    // With a mask: each position's character, a space where nothing was typed,
    // and the literals unless the mask leaves them out.
    std::string Text() const override;
    void SetText(const std::string& text) override;
    // With a mask, what the box shows: literals in place, the blank character
    // where nothing was typed. Without one, Text.
    std::string EditText() const;
    void SetEditText(const std::string& text);

protected:
    void SyncPeer() override;
    void PushText() override;
    void TextFromWidget() override;

private:
    // Stores what the box shows, as set by code; raises OnChange if it changed.
    void ChangeEditText(const std::string& shown);

    std::string FEditMask;
};

class TMaskEdit : public TCustomMaskEdit {
public:
    using TCustomMaskEdit::TCustomMaskEdit;
};
