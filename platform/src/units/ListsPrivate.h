#pragma once
// The toolkit side the list box, the combo box and the colour box share: the
// items as a string list over the widget's model, and their colours.

#include <Classes.h>
#include <Controls.h>
#include <Graphics.h>

#include <functional>
#include <string>
#include <vector>

class QAbstractItemModel;
class QAccessibleInterface;
class QColor;
class QPainter;
class QRect;
class QWidget;

// The items of a list control. While the control has a widget they live in
// the widget's model, and every change shows at once; before the widget
// exists (and after it went) they are kept here.
class TListControlItems : public TStrings {
public:
    // model: the widget's model, or null while there is none. sorted: whether
    // Add keeps the items in order. pushing: the control's flag that tells
    // its widget signals a change came from code.
    TListControlItems(std::function<QAbstractItemModel*()> model, std::function<bool()> sorted, bool& pushing);

    int Count() const override;
    std::string Get(int index) const override;
    void Put(int index, const std::string& text) override;
    void Insert(int index, const std::string& text) override;
    // At the end, or (sorted) after the last item that sorts before or with it.
    int Add(const std::string& text) override;
    void Delete(int index) override;
    void Clear() override;

    // Puts the items in order (case-insensitive, stable).
    void Sort();
    // A new widget takes the items kept here.
    void PushToWidget();
    // A widget that goes leaves its items here.
    void TakeBack(QAbstractItemModel* model);

    // Called after every change of the items.
    std::function<void()> OnChanged;

private:
    class Pushing {
    public:
        explicit Pushing(bool& flag) : FFlag(flag), FWas(flag) { FFlag = true; }
        ~Pushing() { FFlag = FWas; }
        Pushing(const Pushing&) = delete;
        Pushing& operator=(const Pushing&) = delete;

    private:
        bool& FFlag;
        bool FWas;
    };

    void Changed();

    std::function<QAbstractItemModel*()> FModel;
    std::function<bool()> FSorted;
    bool& FPushing;
    std::vector<std::string> FPending;
};

// Raises EListError unless 0 <= index <= limit.
void CheckItemIndex(int index, int limit);

// Compares two items as a sorted list orders them: case-insensitive.
int CompareItems(const std::string& a, const std::string& b);

// Gives a list field the colour (Base) and text that reads on it (the font
// colour if it reads, else black or white), and a selection whose text reads.
void SetFieldColours(QWidget* widget, TColor colour, TColor fontColour);
// The dotted frame of the item or text with the keyboard focus.
void DrawFocusFrame(QPainter& painter, const QRect& rect, const QColor& colour);

// The accessibility of a combo box: a combo box named as every control is
// (the toolkit's own names it by its text on this platform), its text as its
// value, the open list as its child, and actions that open and close the
// list. Null for any other widget.
QAccessibleInterface* ComboBoxAccessible(QWidget* widget, TControl* control);
