#pragma once
// Panels, pictures, radio groups, bevels, shapes, paint boxes, edits with a
// label of their own, and timers.

#include <Controls.h>
#include <Graphics.h>
#include <StdCtrls.h>

#include <memory>
#include <string>
#include <vector>

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// A windowed box with a bevel and a caption drawn in its centre.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);

    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value);

protected:
    TControlPeer* CreatePeer() override;
    LONG DefaultExStyle() const override { return WS_EX_CONTROLPARENT; }
    bool ClicksOnMouseUp() const override { return true; }

private:
    TBevelCut FBevelOuter = bvRaised;
    TBevelCut FBevelInner = bvNone;
    int FBevelWidth = 1;
};

// Stands in for an object of a class that a tool reading a layout does not
// know (ReadFormLayout in tolerant mode): a sunken frame with the class name
// as its caption, at the object's bounds; the object's children go inside.
class TPlaceholder : public TPanel {
public:
    explicit TPlaceholder(TComponent* AOwner);
};

// Shows a picture from its top-left corner, cut off at its bounds; neither
// stretched nor centred unless asked.
class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(const TPicture* picture) { FPicture->Assign(picture); }
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Center() const { return FCenter; }
    void SetCenter(bool value);

protected:
    TControlPeer* CreatePeer() override;
    bool ClicksOnMouseUp() const override { return true; }

private:
    void PictureChanged(TObject*);

    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false;
    bool FCenter = false;
};

// ---- Bevels, shapes, paint boxes and radio groups -------------------------------

// Which edges of a bevel are drawn: a box, an etched frame, one etched line
// along an edge, or nothing (a spacer that only takes room).
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
// Lowered: shadow above and to the left, highlight below and to the right;
// raised: the other way round.
enum TBevelStyle { bsLowered, bsRaised };

// Lines drawn in the button shadow and highlight colours, without a window;
// the rest of the control shows its parent.
class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* AOwner);

    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape value);
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle value);

protected:
    TControlPeer* CreatePeer() override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

// A figure filled with its brush and outlined with its pen, drawn through a
// canvas over the whole control. The square and circle kinds take the
// shorter side and are centred; the rounded kinds' corners are a quarter of
// that side.
class TShape : public TGraphicControl {
public:
    explicit TShape(TComponent* AOwner);
    ~TShape() override;

    TShapeType Shape() const { return FShape; }
    void SetShape(TShapeType value);
    TBrush* Brush() const { return FBrush.get(); }
    void SetBrush(const TBrush* brush) { FBrush->Assign(brush); }
    TPen* Pen() const { return FPen.get(); }
    void SetPen(const TPen* pen) { FPen->Assign(pen); }

protected:
    TControlPeer* CreatePeer() override;

private:
    void StyleChanged(TObject*);
    // Draws the figure through the canvas, which is painting.
    void Paint();

    TShapeType FShape = stRectangle;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TCanvas> FCanvas;
};

// An area the program draws on itself: OnPaint is raised on each paint,
// with Canvas drawing onto the control (its font and its brush colour are
// the control's at the start of every paint). Nothing else is drawn, so
// what OnPaint leaves shows the parent. A click raises OnClick.
class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TComponent* AOwner);
    ~TPaintBox() override;

    TCanvas* Canvas() const { return FCanvas.get(); }

    TNotifyEvent OnPaint;

protected:
    TControlPeer* CreatePeer() override;
    bool ClicksOnMouseUp() const override { return true; }

private:
    // Raises OnPaint, the canvas painting.
    void Paint();

    std::unique_ptr<TCanvas> FCanvas;
};

// The items of a radio group (internal to the toolkit side).
class TRadioGroupItems;

// A group box whose radio buttons it makes itself, one for each line of
// Items, laid out in Columns (filled top to bottom, then left to right).
// ItemIndex is the checked one (-1: none). A click, Space or an arrow key
// among the buttons changes it. OnClick is raised when a button becomes
// checked, by the user or by code (ItemIndex set to another item).
class TRadioGroup : public TGroupBox {
public:
    explicit TRadioGroup(TComponent* AOwner);
    ~TRadioGroup() override;

    // Changing the lines remakes the buttons; ItemIndex stays where it is,
    // or moves to the last line if there are fewer lines now.
    TStrings* Items() const;
    void SetItems(const TStrings* items);
    // -1 to Items.Count - 1; a value outside is held to that range. While a
    // layout is read it is kept as it is and applied once the items are.
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value);
    // 1 to 16.
    int Columns() const { return FColumns; }
    void SetColumns(int value);
    // The button of an item (owned by the group).
    int ButtonCount() const { return static_cast<int>(FButtons.size()); }
    TRadioButton* Buttons(int index) const;

    void SetBounds(int left, int top, int width, int height) override;
    void Loaded() override;

protected:
    void FontChanged() override;

private:
    friend class TRadioGroupItems;
    void ItemsChanged();
    void UpdateButtons();
    void ArrangeButtons();
    void UpdateTabStops();
    void ButtonClick(TObject* sender);

    std::unique_ptr<TRadioGroupItems> FItems;
    std::vector<TRadioButton*> FButtons;
    int FItemIndex = -1;
    int FColumns = 1;
    // Set while the group checks and unchecks its buttons itself.
    bool FUpdating = false;
};

// ---- Edits with a label of their own ------------------------------------------

// Where a labelled edit's label lies.
enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };

class TCustomLabeledEdit;

// The label of a labelled edit: owned by the edit, shown on the edit's
// parent, named "SubLabel". Its FocusControl is the edit.
class TBoundLabel : public TCustomLabel {
public:
    explicit TBoundLabel(TCustomLabeledEdit* edit);
    // Fits the caption, then goes back to its place by the edit.
    void AdjustBounds() override;

private:
    TCustomLabeledEdit* FEdit;
};

// An edit with its label: the label keeps its place beside the edit (LabelSpacing
// pixels away, on the side LabelPosition names) whenever the edit moves, is
// shown or hidden, enabled or disabled, or gets another parent. The label's
// caption starts as the edit's name and follows it until it is changed.
class TCustomLabeledEdit : public TCustomEdit {
public:
    explicit TCustomLabeledEdit(TComponent* AOwner);
    ~TCustomLabeledEdit() override;

    // Null only while the edit is being freed.
    TBoundLabel* EditLabel() const { return FEditLabel; }
    TLabelPosition LabelPosition() const { return FLabelPosition; }
    void SetLabelPosition(TLabelPosition value);
    int LabelSpacing() const { return FLabelSpacing; }
    void SetLabelSpacing(int value);
    // Puts the label where LabelPosition says.
    void PlaceLabel();

    void SetParent(TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    void SetName(const std::string& name) override;
    void Notification(TComponent* component, TOperation operation) override;
    void Loaded() override;

protected:
    void BoundsFromPeer() override;

private:
    TBoundLabel* FEditLabel = nullptr;
    TLabelPosition FLabelPosition = lpAbove;
    int FLabelSpacing = 3;
};

class TLabeledEdit : public TCustomLabeledEdit {
public:
    using TCustomLabeledEdit::TCustomLabeledEdit;
};

// ---- TTimer -----------------------------------------------------------------

// The toolkit's timer behind a TTimer (internal to the toolkit side).
class TTimerPeer;

// Raises OnTimer every Interval milliseconds, from the message loop, while
// Enabled is set and Interval is above 0. A timer read from a layout starts
// once the layout is loaded (Loaded), not while it is read. Freeing the timer
// stops it, from inside its own OnTimer too. An exception escaping OnTimer
// goes to the application's error box, and the timer goes on.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // Milliseconds between two OnTimer events; 0 stops the timer (Enabled
    // stays as it is). A new value starts the count again.
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned value);
    void Loaded() override;

    TNotifyEvent OnTimer;

private:
    friend class TTimerPeer;
    // Starts, restarts or stops the toolkit's timer to match the properties.
    void UpdateTimer();
    void Timer();

    bool FEnabled = true;
    unsigned FInterval = 1000;
    TTimerPeer* FPeer = nullptr;
};

// ---- The splitter -----------------------------------------------------------

// How a splitter shows a drag: rsUpdate resizes its control as the mouse
// moves; rsNone, rsLine and rsPattern resize it when the button is released.
enum TResizeStyle { rsNone, rsLine, rsUpdate, rsPattern };

// A bar between a control aligned to one side of its parent and the rest:
// dragging it with the mouse resizes the control it lies against (the
// visible sibling with the splitter's Align whose edge touches it). Its
// Cursor starts as crHSplit; while it is crHSplit or crVSplit it follows
// Align: crHSplit for alLeft/alRight, crVSplit for alTop/alBottom.
class TSplitter : public TGraphicControl {
public:
    explicit TSplitter(TComponent* AOwner);
    // Aligning places it here, and its pointer follows.
    void SetBounds(int left, int top, int width, int height) override;

    // The least size of the control and of the room left beyond the
    // splitter; at least 1.
    int MinSize() const { return FMinSize; }
    void SetMinSize(int value);
    // Dragging the control below MinSize closes it to 0 while set; else it stops at MinSize.
    bool AutoSnap() const { return FAutoSnap; }
    void SetAutoSnap(bool value) { FAutoSnap = value; }
    TResizeStyle ResizeStyle() const { return FResizeStyle; }
    void SetResizeStyle(TResizeStyle value) { FResizeStyle = value; }
    // Draws a raised edge along the bar.
    bool Beveled() const { return FBeveled; }
    void SetBeveled(bool value);

    // Raised each time a drag changed the control's size.
    TNotifyEvent OnMoved;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;

private:
    bool Vertical() const { return Align() == alLeft || Align() == alRight; }
    void FollowAlign();
    TControl* FindControl() const;
    // Room beyond the splitter that the control may grow into.
    int RoomBeyond() const;
    void StartDrag(int at);
    void DragTo(int at, bool finished);
    void ApplySize(int size);

    int FMinSize = 30;
    bool FAutoSnap = true;
    TResizeStyle FResizeStyle = rsPattern;
    bool FBeveled = false;
    TControl* FControl = nullptr;
    int FDownAt = 0;
    int FOldSize = 0;
    int FMaxSize = 0;
    int FPendingSize = -1;
};

// ---- The colour box ---------------------------------------------------------

// What a colour box lists: an OR of these.
enum TColorBoxStyleFlag : unsigned {
    cbStandardColors = 1u << 0, // the 16 colours clBlack to clWhite
    cbExtendedColors = 1u << 1, // clMoneyGreen, clSkyBlue, clCream, clMedGray
    cbSystemColors = 1u << 2,   // clScrollBar to clMenuBar
    cbIncludeNone = 1u << 3,    // clNone
    cbIncludeDefault = 1u << 4, // clDefault
    cbCustomColor = 1u << 5,    // "Custom..." first, showing the last colour set that is not listed
    cbPrettyNames = 1u << 6,    // names without their "cl"
};
using TColorBoxStyle = unsigned;

// A pick-only combo box of colours, each drawn as a swatch beside its name.
class TColorBox : public TComboBox {
public:
    explicit TColorBox(TComponent* AOwner);

    // The picked colour. Setting one that is not listed picks nothing
    // (with cbCustomColor, it becomes the custom entry's colour and is picked).
    TColor Selected() const;
    void SetSelected(TColor value);
    TColorBoxStyle Style() const { return FStyle; }
    void SetStyle(TColorBoxStyle value);
    // The swatch colours of clDefault and clNone.
    TColor DefaultColorColor() const { return FDefaultColorColor; }
    void SetDefaultColorColor(TColor value);
    TColor NoneColorColor() const { return FNoneColorColor; }
    void SetNoneColorColor(TColor value);

    int ColorCount() const { return static_cast<int>(FColors.size()); }
    // Raise EListError for an index outside the list.
    TColor Colors(int index) const;
    std::string ColorNames(int index) const;

protected:
    void SyncPeer() override;
    void UserSelected() override;

private:
    void Populate();
    void ShowSwatches();

    TColorBoxStyle FStyle = cbStandardColors | cbExtendedColors | cbSystemColors;
    TColor FSelected = clBlack;
    TColor FCustomColor = clBlack;
    TColor FDefaultColorColor = clBlack;
    TColor FNoneColorColor = clBlack;
    // The colour of each item, beside the widget's names.
    std::vector<TColor> FColors;
};
