#pragma once
// What the push buttons share on the toolkit side: the widget of a TButton
// (StdCtrls), which a TBitBtn (Buttons) draws its glyph in, and the colours
// every kind of button is drawn in.

#include <Graphics.h>

#include <QPushButton>

#include <functional>

class QColor;
class QPainter;
class QStyleOptionButton;

// A push button drawn as the class library's: the face in clBtnFace, a dotted
// focus frame while it has the focus, the default look while it is the
// button Enter clicks. Enter clicks it while it has the focus, and its
// accelerator clicks it without taking the focus.
class ButtonFace : public QPushButton {
public:
    ButtonFace();

    // Draws what lies on the face (glyph and caption) in the rectangle, the
    // button's bevel drawn already; unset, the style draws the caption.
    std::function<void(QPainter& painter, const QStyleOptionButton& option, const QRect& content)> drawContent;

    // The caption breaks between words onto more lines where it is too long.
    bool wordWrap = false;

    // Whether it shows as the button Enter clicks: it has the focus, or it is
    // the default button and no other push button of its window has it.
    bool DrawnDefault() const;

    // Far enough in to clear the style's bevel.
    static constexpr int kFocusInset = 4;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    // The default look moves with the focus: every push button of the window
    // is drawn again.
    void RepaintButtonsOfWindow();
};

// Gives a button's widget the class library's button face (clBtnFace, whatever
// the desktop's palette) and its caption's colour.
void SetButtonFace(QWidget* widget, TColor caption);
