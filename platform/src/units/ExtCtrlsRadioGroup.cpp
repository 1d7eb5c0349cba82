// The radio group of the unit ExtCtrls: a group box with a radio button for
// each line of its items.

#include "FontMatch.h"
#include "Peer.h"
#include "Property.h"

#include <ExtCtrls.h>

#include <QFontMetrics>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// ---- TRadioGroupItems ---------------------------------------------------------

class TRadioGroupItems : public TStrings {
public:
    // The group holds this list in FItems, so the back pointer needs no ownership.
    explicit TRadioGroupItems(TRadioGroup* group) : FGroup(group) {}

    int Count() const override { return static_cast<int>(FLines.size()); }

    std::string Get(int index) const override
    {
        Check(index, Count() - 1);
        return FLines[static_cast<size_t>(index)];
    }

    void Put(int index, const std::string& text) override
    {
        Check(index, Count() - 1);
        FLines[static_cast<size_t>(index)] = text;
        Changed();
    }

    // Accepts one index more than the other methods, to append: with three lines, 0 to 3 here but
    // 0 to 2 for Get, Put and Delete.
    void Insert(int index, const std::string& text) override
    {
        Check(index, Count());
        FLines.insert(FLines.begin() + index, text);
        Changed();
    }

    void Delete(int index) override
    {
        Check(index, Count() - 1);
        FLines.erase(FLines.begin() + index);
        Changed();
    }

    void Clear() override
    {
        // Clearing an empty list is no change, so the buttons are left alone.
        if (FLines.empty())
            return;
        FLines.clear();
        Changed();
    }

    // The buttons are remade once for the changes made between these.
    void BeginUpdate() override { ++FUpdating; }

    void EndUpdate() override
    {
        // Calls nest, and only the outermost one reports, and only if something changed. An
        // EndUpdate without its BeginUpdate does nothing, as the count is tested before it is
        // lowered.
        if (FUpdating > 0 && --FUpdating == 0 && FPending) {
            FPending = false;
            FGroup->ItemsChanged();
        }
    }

private:
    void Changed()
    {
        if (FUpdating)
            FPending = true;
        else
            FGroup->ItemsChanged();
    }

    static void Check(int index, int limit)
    {
        // For an empty list Get, Put and Delete pass a limit of -1, so every index is refused.
        if (index < 0 || index > limit)
            throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    }

    TRadioGroup* FGroup;
    std::vector<std::string> FLines;
    int FUpdating = 0;
    bool FPending = false;
};

// ---- TRadioGroup ----------------------------------------------------------------

TRadioGroup::TRadioGroup(TComponent* AOwner) : TGroupBox(AOwner), FItems(std::make_unique<TRadioGroupItems>(this))
{
    // OnClick is the choice's event, not the frame's.
    FClickEvents = false;
}

TRadioGroup::~TRadioGroup()
{
    // Comes first so that csDestroying is set: ItemsChanged and ArrangeButtons then return early
    // instead of working on a group that is going away.
    Destroying();
    // The buttons are owned by the group and go with it.
    FButtons.clear();
}

TStrings* TRadioGroup::Items() const { return FItems.get(); }

void TRadioGroup::SetItems(const TStrings* items) { FItems->Assign(items); }

TRadioButton* TRadioGroup::Buttons(int index) const
{
    if (index < 0 || index >= ButtonCount())
        throw EListError("Radio group button index out of bounds (" + std::to_string(index) + ")");
    return FButtons[static_cast<size_t>(index)];
}

void TRadioGroup::SetItemIndex(int value)
{
    // A layout may give the index before the items.
    if (ComponentState() & (csLoading | csReading)) {
        // Stored unchecked, since there may be no buttons yet to measure it against. Loaded brings
        // it into range.
        FItemIndex = value;
        return;
    }
    // -1 means no choice. With three buttons, 7 becomes 2 and -5 becomes -1; with none, everything
    // becomes -1.
    value = std::clamp(value, -1, ButtonCount() - 1);
    if (value == FItemIndex)
        return;
    const int old = FItemIndex;
    FItemIndex = value;
    // Checking the button unchecks the old one and raises OnClick (ButtonClick).
    if (value >= 0)
        FButtons[static_cast<size_t>(value)]->SetChecked(true);
    else if (old >= 0)
        FButtons[static_cast<size_t>(old)]->SetChecked(false);
    UpdateTabStops();
}

void TRadioGroup::SetColumns(int value)
{
    // At least 1, because ArrangeButtons divides by the number of columns.
    value = std::clamp(value, 1, 16);
    if (StoreProperty(FColumns, value))
        ArrangeButtons();
}

void TRadioGroup::ButtonClick(TObject* sender)
{
    // UpdateButtons is setting check marks itself; that is not a choice and must not raise
    // OnClick.
    if (FUpdating)
        return;
    const auto it = std::find(FButtons.begin(), FButtons.end(), sender);
    if (it == FButtons.end())
        return;
    // The index and tab stops are set before Click, so an OnClick handler already sees the new
    // choice.
    FItemIndex = static_cast<int>(it - FButtons.begin());
    UpdateTabStops();
    Click();
}

void TRadioGroup::ItemsChanged()
{
    if (ComponentState() & (csLoading | csReading | csDestroying))
        return;
    // The index is a position, not tied to a text. If it was 4 and three lines remain it becomes
    // 2, and an empty list makes it -1.
    FItemIndex = std::min(FItemIndex, FItems->Count() - 1);
    UpdateButtons();
}

void TRadioGroup::Loaded()
{
    TGroupBox::Loaded();
    // The base class ran first to end the loading state, in which ArrangeButtons would do nothing.
    // SetItemIndex stored the index unchecked, so both ends are limited here.
    FItemIndex = std::clamp(FItemIndex, -1, FItems->Count() - 1);
    UpdateButtons();
}

// Makes the buttons match the lines, reusing those that exist: surplus ones are deleted from the
// end, missing ones appended, and then every caption and check mark is written anew.
void TRadioGroup::UpdateButtons()
{
    // Makes ButtonClick ignore the clicks that SetChecked may raise below.
    FUpdating = true;
    const auto count = static_cast<size_t>(FItems->Count());
    while (FButtons.size() > count) {
        delete FButtons.back();
        FButtons.pop_back();
    }
    while (FButtons.size() < count) {
        auto* button = new TRadioButton(this);
        button->OnClick = TNotifyEvent::Bind<&TRadioGroup::ButtonClick>(this);
        button->SetParent(this);
        FButtons.push_back(button);
    }
    for (size_t i = 0; i < count; ++i) {
        FButtons[i]->SetCaption(FItems->Get(static_cast<int>(i)));
        FButtons[i]->SetChecked(static_cast<int>(i) == FItemIndex);
    }
    FUpdating = false;
    ArrangeButtons();
    UpdateTabStops();
}

// The checked button is the group's tab stop; with none checked, the first
// one is, so that the keyboard still reaches the group.
void TRadioGroup::UpdateTabStops()
{
    for (size_t i = 0; i < FButtons.size(); ++i)
        FButtons[i]->SetTabStop(FButtons[i]->Checked() || (FItemIndex < 0 && i == 0));
}

// Equal cells in the area under the caption, filled column by column.
void TRadioGroup::ArrangeButtons()
{
    // An empty group must stop here: perColumn would be 0, and the code below divides by it.
    if (FButtons.empty() || (ComponentState() & (csLoading | csReading | csDestroying)))
        return;
    // Qt cannot measure fonts before its application object exists, so this comes before the
    // metrics.
    EnsureToolkit();
    const int lineHeight = QFontMetrics(ToQFont(*Font())).height();
    const int count = ButtonCount();
    // Rounded up so that all buttons fit: five in two columns make three per column, the last
    // column holding two.
    const int perColumn = (count + FColumns - 1) / FColumns;
    const int cellWidth = (Width() - 10) / FColumns;
    const int area = Height() - lineHeight - 5;
    const int cellHeight = area / perColumn;
    // Half of what the division leaves over goes above the first row. For five buttons in two
    // columns, a group of 185 by 105 and a line height of 15: cells of 87 by 28, top 16, and
    // button 4 (column 1, row 1) lies at 95, 44.
    const int top = lineHeight + 1 + (area % perColumn) / 2;
    for (int i = 0; i < count; ++i)
        FButtons[static_cast<size_t>(i)]->SetBounds(8 + (i / perColumn) * cellWidth, top + (i % perColumn) * cellHeight,
                                                    cellWidth, cellHeight);
}

void TRadioGroup::SetBounds(int left, int top, int width, int height)
{
    // Compared before the base class stores the new size. A mere move needs no new layout, as the
    // buttons lie relative to the group.
    const bool resized = width != Width() || height != Height();
    TGroupBox::SetBounds(left, top, width, height);
    if (resized)
        ArrangeButtons();
}

void TRadioGroup::FontChanged()
{
    TGroupBox::FontChanged();
    // The line height decides where the area for the buttons begins.
    ArrangeButtons();
}
