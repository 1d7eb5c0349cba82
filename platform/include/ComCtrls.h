#pragma once
// Toolbars and their buttons; pages, tabs and the status bar.

#include <Controls.h>
#include <StdCtrls.h>

#include <memory>
#include <string>
#include <vector>

class TImageList;
class TChangeLink;
class TToolBar;

// A button on a toolbar: it shows the toolbar's image at ImageIndex centred,
// flat, with a frame while the mouse is over it. On a toolbar it is
// ButtonWidth × ButtonHeight of that toolbar and stays where it was put.
// Pressing and releasing the left button over it runs OnClick.
class TToolButton : public TGraphicControl {
public:
    explicit TToolButton(TComponent* AOwner);
    ~TToolButton() override;

    // -1: no image.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    // The toolbar it sits on, or null.
    TToolBar* ToolBar() const;

    void SetParent(TWinControl* parent) override;
    // On a toolbar the size is always the toolbar's button size.
    void SetBounds(int left, int top, int width, int height) override;
    // Runs OnClick, as a press and release over the button do.
    void Click();

protected:
    TControlPeer* CreatePeer() override;
    void CaptionChanged() override;

private:
    int FImageIndex = -1;
};

// A bar docked at the top of its parent's client area (Align alTop), as wide
// as that area whatever its stored Width, and as high as it was made. It
// holds tool buttons and any other control at their own Left and Top; it
// never moves its children.
class TToolBar : public TWinControl {
public:
    explicit TToolBar(TComponent* AOwner);
    ~TToolBar() override;

    // The size of every button: 0 to MaxControlExtent (a negative value
    // becomes 0, a larger one raises ERangeError).
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int value);
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int value);
    // Where the buttons take their glyphs; not owned.
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* images);
    // False: the buttons show their glyphs only; true: the caption under it.
    bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool value);
    // A flat toolbar paints no background of its own: its parent shows through.
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);

    // The tool buttons among the children, in the order they were added.
    int ButtonCount() const;
    TToolButton* Buttons(int index) const;

    void Notification(TComponent* component, TOperation operation) override;

protected:
    TControlPeer* CreatePeer() override;
    void ColorChanged() override;

private:
    void ImageListChange(TObject* Sender);
    // Gives every button the button size and repaints it.
    void UpdateButtons();

    int FButtonWidth = 23;
    int FButtonHeight = 22;
    TImageList* FImages = nullptr;
    std::unique_ptr<TChangeLink> FImageChangeLink;
    bool FShowCaptions = false;
    bool FFlat = false;
};

// ---- List views and tree views ----------------------------------------------

class TListView;
class TListItems;
class TListColumns;
class TTreeView;
class TTreeNodes;

// How a list view lays out its items: large icons in rows, small icons in
// rows, small icons in columns, or a table with a header (report).
enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
// stNone: items stay in the order they were added; stText: by caption, as
// they are added or their captions change; stData and stBoth sort as stText
// here (there is no OnCompare to compare Data with).
enum TSortType { stNone, stData, stText, stBoth };

// A column of a report view. Width in pixels (at least 0); Alignment of the
// column's text: taLeftJustify, taRightJustify or taCenter. The first
// column's text is always left-aligned, as the class library's list view has it.
class TListColumn : public TPersistent {
public:
    explicit TListColumn(TListColumns* owner) : FOwner(owner) {}

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    int Width() const { return FWidth; }
    void SetWidth(int value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    // Its place among the columns.
    int Index() const;

private:
    friend class TListView;
    TListColumns* FOwner;
    std::string FCaption;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
};

class TListColumns : public TPersistent {
public:
    explicit TListColumns(TListView* owner) : FOwner(owner) {}
    ~TListColumns() override;

    TListColumn* Add();
    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError for an index outside 0 .. Count - 1.
    TListColumn* Items(int index) const;
    TListColumn* operator[](int index) const { return Items(index); }
    void Delete(int index);
    void Clear();
    TListView* Owner() const { return FOwner; }

private:
    friend class TListColumn;
    TListView* FOwner;
    std::vector<std::unique_ptr<TListColumn>> FItems;
};

class TListItem : public TPersistent {
public:
    explicit TListItem(TListItems* owner);
    ~TListItem() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    // The texts of the columns after the first, in order.
    TStrings* SubItems() const { return FSubItems.get(); }
    void SetSubItems(const TStrings* value);
    // -1: no image.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    // The tick of its check box (shown when the list view has Checkboxes).
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    bool Selected() const { return FSelected; }
    void SetSelected(bool value);
    // The program's own pointer; never touched by the list view.
    void* Data() const { return FData; }
    void SetData(void* value) { FData = value; }
    // Its place among the items (display order).
    int Index() const;
    TListView* ListView() const;
    void Delete();

private:
    friend class TListView;
    friend class TListItems;
    void SubItemsChanged();

    TListItems* FOwner;
    std::string FCaption;
    std::unique_ptr<TStrings> FSubItems;
    int FImageIndex = -1;
    bool FChecked = false;
    bool FSelected = false;
    void* FData = nullptr;
};

class TListItems : public TPersistent {
public:
    explicit TListItems(TListView* owner) : FOwner(owner) {}
    ~TListItems() override;

    // A new item at the end (or where SortType puts it).
    TListItem* Add();
    TListItem* Insert(int index);
    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError for an index outside 0 .. Count - 1.
    TListItem* Item(int index) const;
    TListItem* operator[](int index) const { return Item(index); }
    int IndexOf(const TListItem* item) const;
    void Delete(int index);
    void Clear();
    // Between the two the view is not redrawn for each change.
    void BeginUpdate();
    void EndUpdate();
    TListView* Owner() const { return FOwner; }

private:
    friend class TListView;
    friend class TListItem;
    TListView* FOwner;
    std::vector<std::unique_ptr<TListItem>> FItems;
    int FUpdateCount = 0;
};

using TLVSelectItemEvent = TMethod<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVColumnClickEvent = TMethod<void(TObject* Sender, TListColumn* Column)>;
// What changed in an item: its caption, its image, or its state (selected, checked).
enum TItemChange { ctText, ctImage, ctState };
using TLVChangeEvent = TMethod<void(TObject* Sender, TListItem* Item, TItemChange Change)>;

// A list of items, each a caption with an image, shown in one of four
// styles. In vsReport the columns make a header; each item shows its
// caption in the first column and its SubItems in the next ones.
//
// Sorting: a click on a column header (ColumnClick true, the default)
// raises OnColumnClick, then sorts the items by that column's text,
// ignoring case; a second click on the same column sorts the other way.
// The items' order (Items[i]) is the order shown.
class TListView : public TWinControl {
public:
    explicit TListView(TComponent* AOwner);
    ~TListView() override;

    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle value);
    TListColumns* Columns() const { return FColumns.get(); }
    TListItems* Items() const { return FItems.get(); }
    // The selection covers the whole row in vsReport, not only the caption.
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool value);
    // Ctrl and Shift with a click or an arrow select more than one item.
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool value);
    // False: F2 or a click on the selected item's caption edits it.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    // Lines between the rows and columns of a report.
    bool GridLines() const { return FGridLines; }
    void SetGridLines(bool value);
    bool Checkboxes() const { return FCheckboxes; }
    void SetCheckboxes(bool value);
    bool ColumnClick() const { return FColumnClick; }
    void SetColumnClick(bool value);
    // True: the selection shows only while the list has the focus.
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);
    // False: no header in vsReport.
    bool ShowColumnHeaders() const { return FShowColumnHeaders; }
    void SetShowColumnHeaders(bool value);
    TSortType SortType() const { return FSortType; }
    void SetSortType(TSortType value);
    // Not owned. vsIcon draws from LargeImages, the other styles from SmallImages.
    TImageList* SmallImages() const { return FSmallImages; }
    void SetSmallImages(TImageList* value);
    TImageList* LargeImages() const { return FLargeImages; }
    void SetLargeImages(TImageList* value);

    // The first selected item, or null; setting it selects only that item
    // (null clears the selection).
    TListItem* Selected() const;
    void SetSelected(TListItem* item);
    int SelCount() const;
    // The index of Selected, or -1.
    int ItemIndex() const;
    void SetItemIndex(int value);
    // The item with the keyboard focus, or null.
    TListItem* ItemFocused() const;
    // Sorts the items by caption, ignoring case.
    void AlphaSort();
    // Sorts by a column's text: 0 the caption, k the sub-item k - 1.
    void SortByColumn(int column, bool descending);

    void Notification(TComponent* component, TOperation operation) override;

    // Raised for each item whose selection changed, by the user or by code.
    TLVSelectItemEvent OnSelectItem;
    TLVColumnClickEvent OnColumnClick;
    // An item's caption, image, selection or check changed, by the user or by code.
    TLVChangeEvent OnChange;

    // The top-left corner inside the edge: the column headers of the report
    // view lie in the client area, above the items.
    TPoint ClientOrigin() const override;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void FontChanged() override;
    void ColorChanged() override;

private:
    friend class TListItems;
    friend class TListItem;
    friend class TListColumns;
    friend class TListColumn;
    struct Impl;

    // The items or columns changed: the widget asks again.
    void ItemsChanged();
    // Between BeginUpdate and EndUpdate the widget reads nothing.
    void HoldModel(bool hold);
    // One item comes or goes at row: true if the widget was told, and then
    // EndRows follows the change.
    bool BeginRows(bool insert, int row);
    void EndRows(bool insert);
    void ItemChanged(TListItem* item);
    void ColumnsChanged();
    void SelectionFromUser();
    void SelectItem(TListItem* item, bool selected, bool raise);
    void PushSelection();
    void ImageListChange(TObject* Sender);
    void ApplyStyle();
    void HeaderClicked(int section);
    void SortIfNeeded();
    void Reorder(int column, bool descending);

    std::unique_ptr<TListColumns> FColumns;
    std::unique_ptr<TListItems> FItems;
    TViewStyle FViewStyle = vsIcon;
    bool FRowSelect = false;
    bool FMultiSelect = false;
    bool FReadOnly = false;
    bool FGridLines = false;
    bool FCheckboxes = false;
    bool FColumnClick = true;
    bool FShowColumnHeaders = true;
    bool FHideSelection = true;
    TSortType FSortType = stNone;
    TImageList* FSmallImages = nullptr;
    TImageList* FLargeImages = nullptr;
    // A link hears one list: one for each, even when both are the same list.
    std::unique_ptr<TChangeLink> FImageChangeLink;
    std::unique_ptr<TChangeLink> FLargeImageChangeLink;
    int FSortColumn = -1;
    bool FSortDescending = false;
    bool FPushing = false;
};

// A node of a tree view: a text with an image, and the nodes under it.
class TTreeNode : public TPersistent {
public:
    TTreeNode(TTreeNodes* owner, TTreeNode* parent);
    ~TTreeNode() override;

    const std::string& Text() const { return FText; }
    void SetText(const std::string& value);
    // -1: no image. SelectedIndex is the image while the node is selected.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);
    int SelectedIndex() const { return FSelectedIndex; }
    void SetSelectedIndex(int value);
    // The program's own pointer; never touched by the tree view.
    void* Data() const { return FData; }
    void SetData(void* value) { FData = value; }
    // Null for a node at the top.
    TTreeNode* Parent() const { return FParent; }
    int Count() const { return static_cast<int>(FChildren.size()); }
    // Raises EListError for an index outside 0 .. Count - 1.
    TTreeNode* Item(int index) const;
    TTreeNode* operator[](int index) const { return Item(index); }
    // Its place among its siblings.
    int Index() const;
    // How many nodes lie above it (0 at the top).
    int Level() const;
    // Expanding a node with no children changes nothing a user sees, but the
    // node remembers it.
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool value);
    void Expand(bool recurse);
    void Collapse(bool recurse);
    // Whether it shows an expand button: it has children, or HasChildren
    // was set true (for children added when it is first expanded).
    bool HasChildren() const { return FHasChildren || !FChildren.empty(); }
    void SetHasChildren(bool value);
    bool Selected() const;
    void SetSelected(bool value);
    TTreeNode* GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
    TTreeNode* GetNextSibling() const;
    TTreeNode* GetPrevSibling() const;
    TTreeNodes* Owner() const { return FOwner; }
    TTreeView* TreeView() const;
    // Deletes the node and the nodes under it.
    void Delete();
    void DeleteChildren();

private:
    friend class TTreeNodes;
    friend class TTreeView;
    TTreeNodes* FOwner;
    TTreeNode* FParent;
    std::vector<std::unique_ptr<TTreeNode>> FChildren;
    std::string FText;
    int FImageIndex = -1;
    int FSelectedIndex = -1;
    void* FData = nullptr;
    bool FExpanded = false;
    bool FHasChildren = false;
};

class TTreeNodes : public TPersistent {
public:
    explicit TTreeNodes(TTreeView* owner) : FOwner(owner) {}
    ~TTreeNodes() override;

    // A node after the last sibling of sibling (at the top if sibling is null).
    TTreeNode* Add(TTreeNode* sibling, const std::string& text);
    // A node before the first sibling of sibling (at the top if sibling is null).
    TTreeNode* AddFirst(TTreeNode* sibling, const std::string& text);
    // A node after the last child of parent (at the top if parent is null).
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text);
    TTreeNode* AddChildFirst(TTreeNode* parent, const std::string& text);
    // A node just before node, among its siblings.
    TTreeNode* Insert(TTreeNode* node, const std::string& text);
    // Every node, counted in the order shown fully expanded.
    int Count() const;
    // The node at that place in the same order; EListError outside it.
    TTreeNode* Item(int index) const;
    TTreeNode* operator[](int index) const { return Item(index); }
    TTreeNode* GetFirstNode() const { return FRoots.empty() ? nullptr : FRoots.front().get(); }
    void Delete(TTreeNode* node);
    void Clear();
    void BeginUpdate();
    void EndUpdate();
    TTreeView* Owner() const { return FOwner; }

private:
    friend class TTreeNode;
    friend class TTreeView;
    TTreeNode* InsertAt(TTreeNode* parent, int index, const std::string& text);
    std::vector<std::unique_ptr<TTreeNode>>& SiblingsOf(TTreeNode* parent);

    TTreeView* FOwner;
    std::vector<std::unique_ptr<TTreeNode>> FRoots;
    int FUpdateCount = 0;
};

using TTVChangedEvent = TMethod<void(TObject* Sender, TTreeNode* Node)>;
using TTVExpandingEvent = TMethod<void(TObject* Sender, TTreeNode* Node, bool& AllowExpansion)>;
using TTVCollapsingEvent = TMethod<void(TObject* Sender, TTreeNode* Node, bool& AllowCollapse)>;
using TTVExpandedEvent = TMethod<void(TObject* Sender, TTreeNode* Node)>;
using TTVEditedEvent = TMethod<void(TObject* Sender, TTreeNode* Node, std::string& S)>;

// A tree of nodes, each a text with an image. The arrows move the
// selection, Right expands a node (or goes to its first child), Left
// collapses it (or goes to its parent); a click on a node's button, a
// double click on the node, '+' and '-' expand and collapse it.
class TTreeView : public TWinControl {
public:
    explicit TTreeView(TComponent* AOwner);
    ~TTreeView() override;

    TTreeNodes* Items() const { return FItems.get(); }
    // Not owned.
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* value);
    bool ShowLines() const { return FShowLines; }
    void SetShowLines(bool value);
    // Lines and buttons for the nodes at the top too.
    bool ShowRoot() const { return FShowRoot; }
    void SetShowRoot(bool value);
    bool ShowButtons() const { return FShowButtons; }
    void SetShowButtons(bool value);
    // False: F2 or a click on the selected node edits its text.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);

    TTreeNode* Selected() const { return FSelected; }
    void SetSelected(TTreeNode* node);

    void FullExpand();
    void FullCollapse();

    void Notification(TComponent* component, TOperation operation) override;

    // The selection moved (by the user or by code) to Node (null: none).
    TTVChangedEvent OnChange;
    // Before a node opens or closes (by the user or by code); clearing the
    // flag keeps it as it is.
    TTVExpandingEvent OnExpanding;
    TTVCollapsingEvent OnCollapsing;
    TTVExpandedEvent OnExpanded;
    TTVExpandedEvent OnCollapsed;
    // The user finished editing a node's text; S is the new text, which the
    // handler may change.
    TTVEditedEvent OnEdited;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void FontChanged() override;
    void ColorChanged() override;

private:
    friend class TTreeNode;
    friend class TTreeNodes;
    struct Impl;

    void NodesChanged();
    // Between BeginUpdate and EndUpdate the widget reads nothing.
    void HoldModel(bool hold);
    // One node comes or goes at row under parent: true if the widget was
    // told, and then EndRows follows the change.
    bool BeginRows(bool insert, TTreeNode* parent, int row);
    void EndRows(bool insert, TTreeNode* parent);
    void NodeChanged(TTreeNode* node);
    void NodeRemoving(TTreeNode* node);
    bool ChangeExpanded(TTreeNode* node, bool expand);
    void SelectionFromUser(TTreeNode* node);
    void ExpansionFromUser(TTreeNode* node, bool expand);
    void PushExpanded();
    void PushSelection();
    void ImageListChange(TObject* Sender);
    void ApplyDecorations();
    void EditedFromUser(TTreeNode* node, const std::string& text);

    std::unique_ptr<TTreeNodes> FItems;
    TImageList* FImages = nullptr;
    std::unique_ptr<TChangeLink> FImageChangeLink;
    bool FShowLines = true;
    bool FShowRoot = true;
    bool FShowButtons = true;
    bool FReadOnly = false;
    bool FHideSelection = true;
    TTreeNode* FSelected = nullptr;
    bool FPushing = false;
};

// ---- Pages, tabs and the status bar ---------------------------------------

class TPageControl;
class TStatusBar;

// Where a page control's or tab control's tabs sit.
enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };

// Raised before the user's choice of another tab takes effect; a handler that
// sets AllowChange to false keeps the page (or tab) that was chosen before.
using TTabChangingEvent = TMethod<void(TObject* Sender, bool& AllowChange)>;

// One page of a page control: its Caption is its tab's text. On a page
// control it fills the page area, whatever bounds it is given, and shows only
// while it is the active page.
class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;

    // The page control it is a page of (its parent), or null.
    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* value);
    // Its place among the page control's pages; -1 without a page control.
    int PageIndex() const;
    void SetPageIndex(int value);
    // Its place among the tabs that show; -1 while its tab is hidden.
    int TabIndex() const;
    // False: the page has no tab (the user cannot choose it; code still can).
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool value);
    // The page control's image drawn on its tab; -1: none.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);

    void SetParent(TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;

protected:
    void CaptionChanged() override;

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
    int FImageIndex = -1;
};

// Pages on top of each other, one tab for each, and the active page shown
// under the tabs. The user chooses a page by clicking its tab, with the arrow
// keys on the focused tabs, and with Ctrl+Tab / Ctrl+Shift+Tab or Ctrl+PgDn /
// Ctrl+PgUp anywhere inside the control (wrapping around); OnChanging may
// refuse, and OnChange follows a change the user made. Choosing a page in
// code raises neither.
class TPageControl : public TWinControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(FPages.size()); }
    // Raises EListError for an index out of range.
    TTabSheet* Pages(int index) const;
    // The first page added is active; null while the control has no page,
    // or none was chosen in code. A page of another control raises
    // EInvalidOperation.
    TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    // -1 (or any index out of range) leaves no page active.
    void SetActivePageIndex(int value);
    // The active page's place among the tabs that show; -1 if its tab is hidden.
    int TabIndex() const;
    // Makes the page with that tab active; an index out of range does nothing.
    void SetTabIndex(int value);
    TTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition value);
    // Where the tabs take their images; not owned.
    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* images);

    // The page after (or before) current in page order, wrapping around; with
    // checkTabVisible only pages whose tab shows. Null if there is none.
    TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
    // As Ctrl+Tab does: asks OnChanging, then makes that page active and raises OnChange.
    void SelectNextPage(bool goForward, bool checkTabVisible = true);

    void Notification(TComponent* component, TOperation operation) override;

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void ColorChanged() override;
    void FontChanged() override;

private:
    friend class TTabSheet;
    friend class PageControlAccess;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void MovePage(TTabSheet* page, int index);
    // The user chose the page (a click, a key): OnChanging, then OnChange.
    // False if OnChanging refused.
    bool UserSelect(TTabSheet* page);
    // The tabs as the pages have them, and the current one.
    void UpdateTabs();
    // Only the active page shows; every page fills the page area.
    void ShowActivePage();
    void LayoutPages();
    void ImageListChange(TObject* Sender);

    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    TTabPosition FTabPosition = tpTop;
    TImageList* FImages = nullptr;
    std::unique_ptr<TChangeLink> FImageChangeLink;
};

// A row of tabs over one client area: choosing a tab changes TabIndex, never
// what the area holds (the program shows what the tab stands for in OnChange).
class TTabControl : public TWinControl {
public:
    explicit TTabControl(TComponent* AOwner);
    ~TTabControl() override;

    // One tab for each string; changing them updates the tabs at once.
    TStrings* Tabs() const { return FTabs.get(); }
    void SetTabs(const TStrings* value) { FTabs->Assign(value); }
    // The chosen tab; -1 for none, and an index out of range chooses none.
    int TabIndex() const { return FTabIndex; }
    void SetTabIndex(int value);
    TTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition value);

    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void ColorChanged() override;

private:
    friend class TTabStrings;
    friend class TabControlAccess;
    void TabsChanged();
    bool UserSelect(int index);

    std::unique_ptr<TStrings> FTabs;
    int FTabIndex = -1;
    TTabPosition FTabPosition = tpTop;
};

enum TStatusPanelStyle { psText, psOwnerDraw };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

class TStatusPanels;

// One panel of a status bar: its text, drawn with its alignment inside its
// bevel, Width pixels wide (the last panel takes the rest of the bar).
class TStatusPanel : public TPersistent {
public:
    explicit TStatusPanel(TStatusPanels* collection) : FCollection(collection) {}

    const std::string& Text() const { return FText; }
    void SetText(const std::string& value);
    int Width() const { return FWidth; }
    // 0 to TControl::MaxControlExtent: a negative width becomes 0, a larger one raises ERangeError.
    void SetWidth(int value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    // psOwnerDraw: the bar draws the panel's bevel and leaves its text out
    // (the program paints the panel itself).
    TStatusPanelStyle Style() const { return FStyle; }
    void SetStyle(TStatusPanelStyle value);
    TStatusPanelBevel Bevel() const { return FBevel; }
    void SetBevel(TStatusPanelBevel value);
    // Its place in the collection.
    int Index() const;

private:
    void Changed();
    TStatusPanels* FCollection;
    std::string FText;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    TStatusPanelStyle FStyle = psText;
    TStatusPanelBevel FBevel = pbLowered;
};

// The panels of a status bar, in order from the left.
class TStatusPanels : public TPersistent {
public:
    explicit TStatusPanels(TStatusBar* bar) : FBar(bar) {}

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError for an index out of range.
    TStatusPanel* Items(int index) const;
    TStatusPanel* Add();
    void Delete(int index);
    void Clear();
    TStatusBar* StatusBar() const { return FBar; }

private:
    friend class TStatusPanel;
    void Changed();
    TStatusBar* FBar;
    std::vector<std::unique_ptr<TStatusPanel>> FItems;
};

// A bar docked at the bottom of its parent (Align alBottom) that shows its
// panels, or with SimplePanel set one text across the bar (SimpleText), and
// at its right end, with SizeGrip set, a grip that sizes the window.
class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* AOwner);
    ~TStatusBar() override;

    TStatusPanels* Panels() const { return FPanels.get(); }
    bool SimplePanel() const { return FSimplePanel; }
    void SetSimplePanel(bool value);
    const std::string& SimpleText() const { return FSimpleText; }
    void SetSimpleText(const std::string& value);
    bool SizeGrip() const { return FSizeGrip; }
    void SetSizeGrip(bool value);
    // What the bar shows as text: SimpleText, or the panels' texts.
    std::string ShownText() const;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void ColorChanged() override;

private:
    friend class TStatusPanels;
    void PanelsChanged();

    std::unique_ptr<TStatusPanels> FPanels;
    bool FSimplePanel = false;
    std::string FSimpleText;
    bool FSizeGrip = true;
};

// ---- Track bar, up-down, progress bar, date and time picker ------------------

enum TTrackBarOrientation { trHorizontal, trVertical };
// Where a track bar draws its ticks: every Frequency steps (tsAuto), only at
// Min and Max (tsManual), or none.
enum TTickStyle { tsNone, tsAuto, tsManual };
// Which side the ticks are on: below a horizontal bar / right of a vertical
// one, above / left of it, or both.
enum TTickMark { tmBottomRight, tmTopLeft, tmBoth };

// A slider over a scale. It is a tab stop: Left/Up and Right/Down move it by
// LineSize, PgUp/PgDn by PageSize, Home to Min, End to Max; a click on the
// track moves it by PageSize towards the click, and the thumb drags. Min is
// at the left of a horizontal bar and at the top of a vertical one.
class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TComponent* AOwner);

    // Min above Max raises Max to it, Max below Min lowers Min; Position is
    // held within [Min, Max].
    int Min() const { return FMin; }
    void SetMin(int value);
    int Max() const { return FMax; }
    void SetMax(int value);
    int Position() const { return FPosition; }
    void SetPosition(int value);
    // Ticks every Frequency positions (at least 1).
    int Frequency() const { return FFrequency; }
    void SetFrequency(int value);
    // Changing it swaps Width and Height, except while a layout is read.
    TTrackBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTrackBarOrientation value);
    TTickStyle TickStyle() const { return FTickStyle; }
    void SetTickStyle(TTickStyle value);
    TTickMark TickMarks() const { return FTickMarks; }
    void SetTickMarks(TTickMark value);
    // The steps of the arrow keys and of PgUp/PgDn and the track (at least 1).
    int LineSize() const { return FLineSize; }
    void SetLineSize(int value);
    int PageSize() const { return FPageSize; }
    void SetPageSize(int value);

    // Raised whenever Position changes: by code (on the caller's account), by
    // the keys, the track and the thumb.
    TNotifyEvent OnChange;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void ColorChanged() override;

private:
    void ChangePosition(int value, bool byUser);
    // Everything the slider shows, and the position alone (what a move changes).
    void PushRange();
    void PushPosition();

    int FMin = 0;
    int FMax = 10;
    int FPosition = 0;
    int FFrequency = 1;
    TTrackBarOrientation FOrientation = trHorizontal;
    TTickStyle FTickStyle = tsAuto;
    TTickMark FTickMarks = tmBottomRight;
    int FLineSize = 1;
    int FPageSize = 2;
    bool FPushing = false;
};

enum TUDAlignButton { udLeft, udRight };
enum TUDOrientation { udHorizontal, udVertical };
// The arrow pressed: btNext raises Position (up, or right), btPrev lowers it.
enum TUDBtnType { btNext, btPrev };
using TUDClickEvent = TMethod<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = TMethod<void(TObject* Sender, bool& AllowChange)>;

// Two arrow buttons that step a Position between Min and Max by Increment.
// With an Associate it sits beside that control (which gives up the room),
// shows Position as the associate's text (an edit's or a memo's Text, any
// other control's Caption), and reads a number written there before each
// step. Holding an arrow repeats it. With the focus, Up/Right and
// Down/Left step it, Home and End go to Min and Max.
class TUpDown : public TWinControl {
public:
    explicit TUpDown(TComponent* AOwner);
    ~TUpDown() override;

    // Not owned; freeing it clears the association.
    TWinControl* Associate() const { return FAssociate; }
    void SetAssociate(TWinControl* value);
    TUDAlignButton AlignButton() const { return FAlignButton; }
    void SetAlignButton(TUDAlignButton value);
    // Min above Max raises Max to it, Max below Min lowers Min; Position is
    // held within [Min, Max].
    int Min() const { return FMin; }
    void SetMin(int value);
    int Max() const { return FMax; }
    void SetMax(int value);
    int Position() const { return FPosition; }
    void SetPosition(int value);
    // The step of one press (at least 1).
    int Increment() const { return FIncrement; }
    void SetIncrement(int value);
    // Stepping past Max goes to Min and below Min to Max, instead of stopping.
    bool Wrap() const { return FWrap; }
    void SetWrap(bool value) { FWrap = value; }
    // Vertical: the arrows one above the other; horizontal: side by side.
    TUDOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TUDOrientation value);
    // Up and Down pressed in the associate step the up-down.
    bool ArrowKeys() const { return FArrowKeys; }
    void SetArrowKeys(bool value) { FArrowKeys = value; }
    // The associate shows 1,234 rather than 1234.
    bool Thousands() const { return FThousands; }
    void SetThousands(bool value);

    // One step as a press of that arrow makes it: OnChanging, then (if
    // allowed) the new Position and OnClick.
    void Step(TUDBtnType button);

    // Before each step; clearing AllowChange keeps Position as it is.
    TUDChangingEvent OnChanging;
    // After each step, with the arrow that made it.
    TUDClickEvent OnClick;

    void Notification(TComponent* component, TOperation operation) override;
    // Shows Position on an associate the layout named.
    void Loaded() override;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void ColorChanged() override;

private:
    // Puts the up-down beside its associate and the associate's caption.
    void PlaceBesideAssociate();
    void ShowOnAssociate();
    // Lets the up-down see the keys of the associate's widget.
    void WatchAssociate();
    void UnwatchAssociate();
    // A number written in the associate (thousands separators allowed)
    // becomes the position; false if there is none.
    bool ReadAssociate();
    void ChangePosition(int value);

    TWinControl* FAssociate = nullptr;
    TUDAlignButton FAlignButton = udRight;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FIncrement = 1;
    bool FWrap = false;
    TUDOrientation FOrientation = udVertical;
    bool FArrowKeys = true;
    bool FThousands = true;
};

enum TProgressBarOrientation { pbHorizontal, pbVertical };
// Normal: the bar fills up to Position; marquee: a block runs along it to say
// that work goes on, whatever Position says.
enum TProgressBarStyle { pbstNormal, pbstMarquee };
// The bar's colour: the highlight, red for an error, yellow while paused.
enum TProgressBarState { pbsNormal, pbsError, pbsPaused };

// A bar filled from its start (the left, or the bottom of a vertical bar) in
// proportion to Position between Min and Max. It never takes the focus.
class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* AOwner);

    int Min() const { return FMin; }
    void SetMin(int value) { SetParams(FPosition, value, FMax); }
    int Max() const { return FMax; }
    void SetMax(int value) { SetParams(FPosition, FMin, value); }
    // Held within [Min, Max].
    int Position() const { return FPosition; }
    void SetPosition(int value) { SetParams(value, FMin, FMax); }
    // Raises EInvalidOperation if max < min.
    void SetParams(int position, int min, int max);
    int Step() const { return FStep; }
    void SetStep(int value) { FStep = value; }
    // Position + Step; past Max it starts again from Min (the overshoot
    // carried on), below Min it comes back from Max.
    void StepIt();
    // Position + delta, held within [Min, Max].
    void StepBy(int delta);
    // Changing it swaps Width and Height, except while a layout is read.
    TProgressBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TProgressBarOrientation value);
    bool Smooth() const { return FSmooth; }
    void SetSmooth(bool value);
    TProgressBarStyle Style() const { return FStyle; }
    void SetStyle(TProgressBarStyle value);
    TProgressBarState State() const { return FState; }
    void SetState(TProgressBarState value);

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void ColorChanged() override;

private:
    void PushAll();

    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FStep = 10;
    TProgressBarOrientation FOrientation = pbHorizontal;
    bool FSmooth = false;
    TProgressBarStyle FStyle = pbstNormal;
    TProgressBarState FState = pbsNormal;
};

enum TDateTimeKind { dtkDate, dtkTime };
enum TDTDateFormat { dfShort, dfLong };

// Raised for a date outside MinDate and MaxDate.
class EDateTimeError : public Exception {
public:
    using Exception::Exception;
};

// A field for a date (with a calendar that drops down) or a time of day. Up
// and Down step the part under the caret (day, month, year, hour, ...); Left
// and Right move between the parts.
class TDateTimePicker : public TWinControl {
public:
    explicit TDateTimePicker(TComponent* AOwner);
    ~TDateTimePicker() override;

    // The whole value, and its two halves: Date keeps the time of day, Time
    // keeps the day.
    TDateTime DateTime() const { return FDateTime; }
    void SetDateTime(TDateTime value);
    TDate Date() const;
    void SetDate(TDate value);
    TTime Time() const;
    void SetTime(TTime value);
    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind value);
    // The class library's format letters: d dd ddd dddd, M MM MMM MMMM, y yy
    // yyyy, h hh (12-hour), H HH (24-hour), m mm, s ss, t tt (AM/PM), text
    // in single quotes. Empty: DateFormat for a date, the long time format
    // of the locale for a time.
    const std::string& Format() const { return FFormat; }
    void SetFormat(const std::string& value);
    TDTDateFormat DateFormat() const { return FDateFormat; }
    void SetDateFormat(TDTDateFormat value);
    // A box before the value: unticked, the value is shown greyed and
    // Checked is false.
    bool ShowCheckbox() const { return FShowCheckbox; }
    void SetShowCheckbox(bool value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool value);
    // The earliest and latest day the user may pick; 0 is no limit. A Date
    // outside them raises EDateTimeError.
    TDate MinDate() const { return FMinDate; }
    void SetMinDate(TDate value);
    TDate MaxDate() const { return FMaxDate; }
    void SetMaxDate(TDate value);

    // Raised when the user changes the value or ticks the box (not when the
    // program sets them).
    TNotifyEvent OnChange;

protected:
    TControlPeer* CreatePeer() override;
    void SyncPeer() override;
    void ColorChanged() override;
    void FontChanged() override;

private:
    void PushValue();
    void PushFormat();
    void PushRange();
    void PushCheckbox();
    void CheckRange(TDateTime value) const;

    TDateTime FDateTime = 0;
    TDateTimeKind FKind = dtkDate;
    std::string FFormat;
    TDTDateFormat FDateFormat = dfShort;
    bool FShowCheckbox = false;
    bool FChecked = true;
    TDate FMinDate = 0;
    TDate FMaxDate = 0;
    bool FPushing = false;
};
