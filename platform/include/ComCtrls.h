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
