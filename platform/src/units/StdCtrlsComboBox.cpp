// The combo box over QComboBox, and the accessibility it is given. The widget
// holds the items, the pick and the text; the control keeps them in fields
// only while it has no widget.

#include "ListsPrivate.h"

#include "GraphicsPrivate.h"
#include "Peer.h"
#include "Property.h"

#include <StdCtrls.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QValidator>

#include <algorithm>
#include <functional>

// ---- TComboBox ------------------------------------------------------------------

namespace {

// Moves a combo box's state between pending fields and a Qt widget, and turns the widget's signals
// into the control's events. CreatePeer builds the widget and hooks up its callbacks, SyncPeer
// then fills it from the pending fields, and onGoing copies the state back if the widget goes
// before the control. ItemIndex, Text and their setters ask ComboOf first and use the fields when
// it gives null. FPushing marks changes made by code, so that the pick and edit handlers raise no
// events for them. Values set while the control is loading wait for Loaded. The accessibility
// class reads the live widget and opens or closes its list.
class ComboBoxWidget : public Carrier<QComboBox> {
public:
    ComboBoxWidget()
    {
        setInsertPolicy(QComboBox::NoInsert);
        // The open list is a list, not a menu, whatever the style.
        setItemDelegate(new QStyledItemDelegate(this));
        // Adding items to an empty box picks none of them, as the class library's does.
        setPlaceholderText(QStringLiteral(" "));
    }

    ~ComboBoxWidget() override
    {
        // Signals are cut first, so that none reaches the control during teardown. onGoing then
        // runs while the QComboBox part is still whole, so its model, index and text can still be
        // read.
        DropConnections();
        if (onGoing)
            onGoing(this);
    }

    void DropConnections()
    {
        for (const QMetaObject::Connection& c : connections)
            QObject::disconnect(c);
        connections.clear();
        QObject::disconnect(editConnection);
    }

    void showPopup() override
    {
        // Called before the base class opens the list, so that items a handler adds here are in
        // the list when it is laid out.
        if (onDropDown)
            onDropDown();
        Carrier<QComboBox>::showPopup();
        // It drops down below the box (above it where the screen ends), as
        // the class library's does, rather than over it as some styles put it.
        QWidget* popup = view()->window();
        // An empty box opens no list, so there may be nothing to move. If the view sits in the
        // box's own window, moving that would move the whole form.
        if (!popup->isVisible() || popup == window())
            return;
        const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
        QPoint at = mapToGlobal(QPoint(0, height()));
        // QRect::bottom() is the last row inside, so bottom() + 1 is the first row outside. With
        // bottom() at 1039, a list 100 high stays below the box from y = 940 (it ends at 1040) and
        // goes above it from y = 941.
        if (screen.isValid() && at.y() + popup->height() > screen.bottom() + 1)
            at = mapToGlobal(QPoint(0, -popup->height()));
        popup->move(at);
    }

    void hidePopup() override
    {
        // Read before the base call, which closes the list. Qt may also call hidePopup with no
        // list open, and that must not count as a close-up.
        const bool wasOpen = view()->isVisible();
        Carrier<QComboBox>::hidePopup();
        if (wasOpen && onCloseUp)
            onCloseUp();
    }

    // Connections whose handlers use the control; the destructor cuts them before it does anything
    // else.
    std::vector<QMetaObject::Connection> connections;
    // The edit box's, made again whenever the box becomes editable.
    QMetaObject::Connection editConnection;
    std::function<void(ComboBoxWidget*)> onGoing;
    std::function<void()> onDropDown;
    std::function<void()> onCloseUp;

protected:
    // A pick-only box with the focus draws a dotted frame round its text.
    void paintEvent(QPaintEvent* e) override
    {
        Carrier<QComboBox>::paintEvent(e);
        if (!hasFocus() || isEditable())
            return;
        QStyleOptionComboBox option;
        initStyleOption(&option);
        QRect text = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        QPainter painter(this);
        DrawFocusFrame(painter, text.adjusted(1, 1, -1, -1), palette().color(QPalette::ButtonText));
    }
};

// Null both when the control has no widget and when the widget is of another class; callers take
// null as the sign to use the pending fields or do nothing.
ComboBoxWidget* ComboOf(const TComboBox* combo) { return dynamic_cast<ComboBoxWidget*>(WidgetOf(combo)); }

// An edit box with its list (csSimple is shown as csDropDown); the other styles only pick.
bool EditableStyle(TComboBoxStyle style) { return style == csDropDown || style == csSimple; }

// The limit on what the user types. Text set by code may be longer (as the
// window system's edit box has it), so the edit box's own limit, which cuts
// any text, is not used: an edit is refused only if it makes a text longer
// than the limit longer still.
class LengthLimit : public QValidator {
public:
    // The text already in the box counts as the starting length, so a text over the limit can
    // still be shortened.
    LengthLimit(QLineEdit* edit, int length) : QValidator(edit), FLength(length), FBefore(edit->text().size())
    {
        // Every text the box takes, typed or set by code, is what the next edit starts from.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { FBefore = text.size(); });
    }

    State validate(QString& input, int&) const override
    {
        // With a limit of 5 and a text of 8 set by code, deleting one character gives 7, which is
        // accepted as 7 <= 8. FBefore then becomes 7, and typing back to 8 is Invalid, being above
        // both 5 and 7.
        if (FLength <= 0 || input.size() <= FLength || input.size() <= FBefore)
            return Acceptable;
        return Invalid;
    }

private:
    int FLength;
    qsizetype FBefore;
};

void ApplyMaxLength(QComboBox* combo, int length)
{
    // A pick-only box has no line edit, so nothing happens here; ApplyStyle calls this again once
    // the box is editable.
    if (QLineEdit* edit = combo->lineEdit()) {
        // setValidator does not delete the validator it replaces. Deleting it here also ends its
        // textChanged connection.
        delete edit->validator();
        edit->setValidator(length > 0 ? new LengthLimit(edit, length) : nullptr);
    }
}

class ComboAccessible : public QAccessibleWidget {
public:
    explicit ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return Combo()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        // Expanded and collapsed are kept exact opposites, both taken from whether the list is
        // visible now.
        state.expanded = Combo()->view()->isVisible();
        state.collapsed = !state.expanded;
        state.editable = Combo()->isEditable();
        return state;
    }

    // The list, whether it is open or not.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The reverse of child(): the view is child 0, and anything else, null included, gives -1.
        return child && child->object() == Combo()->view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name == showMenuAction() || name == pressAction()) {
            // Both actions toggle the list. The calls are virtual, so ComboBoxWidget's versions
            // run, with their placing of the list and their drop-down and close-up callbacks.
            if (Combo()->view()->isVisible())
                Combo()->hidePopup();
            else
                Combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

} // namespace

TComboBox::TComboBox(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(std::make_unique<TListControlItems>(
          [this]() -> QAbstractItemModel* {
              ComboBoxWidget* combo = ComboOf(this);
              return combo ? combo->model() : nullptr;
          },
          [this] { return FSorted; }, FPushing))
{
    FWidth = 145;
    FHeight = 21;
    TControl::SetColor(clWindow);
    SetTabStop(true);
    FItems->OnChanged = [this] {
        // Without a widget nothing else corrects the pick when items go: with index 3 and the list
        // cut to 3 items, 3 >= 3 resets it to -1. A live widget keeps its own index.
        if (!ComboOf(this) && FPendingIndex >= FItems->Count())
            FPendingIndex = -1;
    };
}

TComboBox::~TComboBox()
{
    // Done in this body, while FItems and the other members still exist, because the widget's
    // callbacks capture this control. They test csDestroying and then do nothing.
    Destroying();
    DestroyComponents();
    DestroyHandle();
}

TStrings* TComboBox::Items() const { return FItems.get(); }

void TComboBox::SetItems(const TStrings* items) { FItems->Assign(items); }

int TComboBox::ItemIndex() const
{
    if (ComboBoxWidget* combo = ComboOf(this))
        return combo->currentIndex();
    return FPendingIndex;
}

void TComboBox::SetItemIndex(int value)
{
    // The items may not have been read yet, so the index is neither checked nor applied here;
    // Loaded does that.
    if (ComponentState() & (csLoading | csReading)) {
        FLoadedIndex = value;
        return;
    }
    // -1 means no pick and skips the check; other values are checked against the last index, Count
    // - 1.
    if (value != -1)
        CheckItemIndex(value, FItems->Count() - 1);
    ComboBoxWidget* combo = ComboOf(this);
    if (!combo) {
        FPendingIndex = value;
        // Kept in step with the index, so that Text() gives the picked item's text without a
        // widget too. Index -1 empties it.
        FPendingText = value >= 0 ? FItems->Get(value) : std::string();
        return;
    }
    FPushing = true;
    combo->setCurrentIndex(value);
    FPushing = false;
}

std::string TComboBox::Text() const
{
    if (ComboBoxWidget* combo = ComboOf(this))
        return combo->currentText().toStdString();
    return FPendingText;
}

void TComboBox::SetText(const std::string& text)
{
    if (ComponentState() & (csLoading | csReading)) {
        FLoadedText = text;
        // The flag tells a loaded empty text from no loaded text at all.
        FTextLoaded = true;
        return;
    }
    const bool pickOnly = !EditableStyle(FStyle);
    int match = -1;
    // Stops at the first match, so among duplicates the lowest index wins. A pick-only box matches
    // through CompareItems, an editable one needs the exact text.
    for (int i = 0; i < FItems->Count() && match < 0; ++i)
        if (pickOnly ? CompareItems(FItems->Get(i), text) == 0 : FItems->Get(i) == text)
            match = i;
    if (pickOnly) {
        // Text that matches no item leaves a pick-only box as it was.
        if (match >= 0)
            SetItemIndex(match);
        return;
    }
    ComboBoxWidget* combo = ComboOf(this);
    if (!combo) {
        FPendingText = text;
        FPendingIndex = match;
        return;
    }
    FPushing = true;
    // The index goes first, since changing it rewrites the edit box: -1 clears it. Setting "xyz"
    // with no such item drops the pick, and setEditText then puts "xyz" in.
    if (combo->currentIndex() != match)
        combo->setCurrentIndex(match);
    combo->setEditText(QString::fromStdString(text));
    FPushing = false;
}

void TComboBox::Loaded()
{
    // The base call comes first: as long as csLoading or csReading is set, the setters below would
    // only store their values again.
    TWinControl::Loaded();
    const int index = FLoadedIndex;
    // -2 stands for no index loaded, as -1 is a real value meaning no pick. An index past the last
    // item is dropped below without an error.
    FLoadedIndex = -2;
    if (index >= -1 && index < FItems->Count())
        SetItemIndex(index);
    // An edit box's text stands as written; a pick-only box's picks its item.
    if (FTextLoaded && (index < 0 || EditableStyle(FStyle)))
        SetText(FLoadedText);
    FTextLoaded = false;
    FLoadedText.clear();
}

void TComboBox::SetSorted(bool value)
{
    if (StoreProperty(FSorted, value) && value) {
        // Sorting moves items, so the pick is remembered by its text. With "b", "a" and index 0,
        // the sorted list is "a", "b" and the pick becomes index 1. Turning sorting off leaves the
        // order as it is.
        const int index = ItemIndex();
        const std::string current = index >= 0 ? FItems->Get(index) : std::string();
        FItems->Sort();
        if (index >= 0)
            SetItemIndex(FItems->IndexOf(current));
    }
}

void TComboBox::SetStyle(TComboBoxStyle value)
{
    if (StoreProperty(FStyle, value))
        ApplyStyle();
}

void TComboBox::SetDropDownCount(int value)
{
    // Thrown before anything is stored, so the old value stands.
    if (value < 1)
        throw ERangeError("DropDownCount must be at least 1 (was " + std::to_string(value) + ")");
    SetProperty<QComboBox>(this, FDropDownCount, value, &QComboBox::setMaxVisibleItems);
}

void TComboBox::SetMaxLength(int value)
{
    // 0 is allowed and means no limit: ApplyMaxLength then sets no validator.
    if (value < 0)
        throw ERangeError("MaxLength must not be below 0 (was " + std::to_string(value) + ")");
    SetProperty<QComboBox>(this, FMaxLength, value, &ApplyMaxLength);
}

bool TComboBox::DroppedDown() const
{
    ComboBoxWidget* combo = ComboOf(this);
    return combo && combo->view()->isVisible();
}

void TComboBox::SetDroppedDown(bool value)
{
    ComboBoxWidget* combo = ComboOf(this);
    if (!combo || value == DroppedDown())
        return;
    // Goes through the overridden popup calls, so the drop-down and close-up events are raised for
    // code as for the user.
    if (value)
        combo->showPopup();
    else
        combo->hidePopup();
}

void TComboBox::UserSelected()
{
    RaiseEvent(OnClick, this);
    // OnSelect takes the place of OnChange: OnChange is raised here only when OnSelect has no
    // handler. OnClick comes before either.
    if (OnSelect)
        RaiseEvent(OnSelect, this);
    else
        RaiseEvent(OnChange, this);
}

void TComboBox::ApplyStyle()
{
    ComboBoxWidget* combo = ComboOf(this);
    if (!combo)
        return;
    // Taken before setEditable, which creates or deletes the line edit and with it any free text.
    const std::string text = Text();
    FPushing = true;
    combo->setEditable(EditableStyle(FStyle));
    if (QLineEdit* edit = combo->lineEdit()) {
        ApplyMaxLength(combo, FMaxLength);
        // Typed text stays as typed: no completion from the items.
        combo->setCompleter(nullptr);
        // Going from csDropDown to csSimple keeps the same line edit, so without this a second
        // connection would raise OnChange twice for each edit.
        QObject::disconnect(combo->editConnection);
        combo->editConnection = QObject::connect(edit, &QLineEdit::textEdited, combo, [this, combo, edit] {
            if (FPushing || (ComponentState() & csDestroying))
                return;
            // Text the user edits is no item picked from the list any more, as
            // the window system's combo box has it.
            if (combo->currentIndex() != -1) {
                // Setting the index to -1 clears the edit box, so the text and cursor are saved
                // and put back. OnChange comes after that, and its handler sees the typed text
                // with index -1.
                const QString typed = edit->text();
                const int cursor = edit->cursorPosition();
                FPushing = true;
                combo->setCurrentIndex(-1);
                edit->setText(typed);
                edit->setCursorPosition(cursor);
                FPushing = false;
            }
            RaiseEvent(OnChange, this);
        });
        // With an item picked, the edit box already shows that item's text; only free text has to
        // be put back.
        if (combo->currentIndex() < 0)
            edit->setText(QString::fromStdString(text));
    }
    FPushing = false;
}

TControlPeer* TComboBox::CreatePeer()
{
    auto* combo = new ComboBoxWidget();
    // Qt emits activated for a pick by the user, even of the item already picked, and not for
    // setCurrentIndex.
    combo->connections.push_back(QObject::connect(combo, &QComboBox::activated, combo, [this](int) {
        if (!FPushing && !(ComponentState() & csDestroying))
            UserSelected();
    }));
    combo->onDropDown = [this] {
        if (!(ComponentState() & csDestroying))
            RaiseEvent(OnDropDown, this);
    };
    combo->onCloseUp = [this] {
        if (!(ComponentState() & csDestroying))
            RaiseEvent(OnCloseUp, this);
    };
    combo->onGoing = [this](ComboBoxWidget* going) {
        // A control being destroyed needs no state for a later widget. Otherwise the items, index
        // and text saved below are what SyncPeer gives the next one.
        if (ComponentState() & csDestroying)
            return;
        FItems->TakeBack(going->model());
        FPendingIndex = going->currentIndex();
        FPendingText = going->currentText().toStdString();
    };
    return new TControlPeer(this, combo);
}

void TComboBox::SyncPeer()
{
    TWinControl::SyncPeer();
    ComboBoxWidget* combo = ComboOf(this);
    if (!combo)
        return;
    FPushing = true;
    combo->setMaxVisibleItems(FDropDownCount);
    // Items go in before the index, as an index set on an empty box would pick nothing.
    FItems->PushToWidget();
    combo->setCurrentIndex(FPendingIndex);
    FPushing = false;
    // ApplyStyle sets FPushing to false when it ends, so the flag is set anew for the text below.
    ApplyStyle();
    if (QLineEdit* edit = combo->lineEdit()) {
        FPushing = true;
        // Written last, because ApplyStyle fills the edit box from the widget, which does not yet
        // know a pending text that matches no item.
        edit->setText(QString::fromStdString(FPendingText));
        FPushing = false;
    }
}

void TComboBox::FontChanged()
{
    TWinControl::FontChanged();
    if (ComboBoxWidget* combo = ComboOf(this)) {
        SetFieldColours(combo, Color(), Font()->Color());
        // The list's view is coloured separately from the box, and below it takes the font the box
        // has after the base call.
        SetFieldColours(combo->view(), Color(), Font()->Color());
        combo->view()->setFont(combo->font());
    }
}

void TComboBox::ColorChanged()
{
    TWinControl::ColorChanged();
    if (ComboBoxWidget* combo = ComboOf(this)) {
        SetFieldColours(combo, Color(), Font()->Color());
        SetFieldColours(combo->view(), Color(), Font()->Color());
    }
}

QAccessibleInterface* ComboBoxAccessible(QWidget* widget, TControl* control)
{
    // Both the control and its widget must be of the combo box classes; null is returned for any
    // other pair.
    if (!dynamic_cast<TComboBox*>(control))
        return nullptr;
    auto* combo = dynamic_cast<ComboBoxWidget*>(widget);
    return combo ? new ComboAccessible(combo) : nullptr;
}
