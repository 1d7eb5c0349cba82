#pragma once
// Message boxes, and the hook through which tests see and close them.

#include <Classes.h>
#include <Graphics.h>
#include <Types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Shows the text in a modal box centred on the screen, with the application
// title as caption, no icon and one OK button; returns when it is closed.
// Line feeds break lines; blanks are kept as given.
void ShowMessage(const std::string& Msg);

// ---- Test hook --------------------------------------------------------------
// A modal box of the class library (ShowMessage, the application's error box)
// is an ordinary top-level window with its caption, so an external driver
// finds it by name and closes it with Return. In-process tests use this hook
// instead; it changes nothing a person sees.

enum class TModalBoxIcon { None, Information, Warning, Error, Question };

struct TModalBoxInfo {
    std::string Caption;
    // As shown, line feeds included.
    std::string Text;
    TModalBoxIcon Icon = TModalBoxIcon::None;
    // As shown, without accelerator markers ("OK").
    std::vector<std::string> Buttons;
    // The box's window and the screen's available area, screen coordinates.
    TRect Bounds;
    TRect Screen;
    bool Modal = false;
};

using TModalBoxObserver = std::function<void(const TModalBoxInfo&)>;

// Called once for each modal box, from inside its modal loop, as soon as the
// box is on screen. An empty observer removes the hook.
void SetModalBoxObserver(TModalBoxObserver observer);
// Presses the default button (OK) of the innermost modal box that is up;
// false if none is.
bool CloseModalBox();
// How many modal boxes are up right now.
int ModalBoxDepth();

// ---- Common dialogs -----------------------------------------------------------
// Each Execute opens the toolkit's own dialog, modal to the whole program,
// and returns true when the user accepted it (false for Cancel, Escape or the
// frame's close button, which leave the dialog's values as they were).

class TCommonDialog : public TComponent {
public:
    explicit TCommonDialog(TComponent* AOwner);
    virtual bool Execute() = 0;

    // Raised once the dialog is on screen, and after it has closed.
    TNotifyEvent OnShow;
    TNotifyEvent OnClose;
};

// Options of the file dialogs: an OR of these.
enum TOpenOption : unsigned {
    ofReadOnly = 1u << 0,
    // Saving over an existing file asks first.
    ofOverwritePrompt = 1u << 1,
    ofHideReadOnly = 1u << 2,
    ofNoChangeDir = 1u << 3,
    ofShowHelp = 1u << 4,
    ofNoValidate = 1u << 5,
    // Several files may be chosen: see Files.
    ofAllowMultiSelect = 1u << 6,
    ofExtensionDifferent = 1u << 7,
    ofPathMustExist = 1u << 8,
    // Only an existing file can be chosen.
    ofFileMustExist = 1u << 9,
    ofCreatePrompt = 1u << 10,
    ofShareAware = 1u << 11,
    ofNoReadOnlyReturn = 1u << 12,
    ofNoTestFileCreate = 1u << 13,
    ofNoNetworkButton = 1u << 14,
    ofNoLongNames = 1u << 15,
    ofOldStyleDialog = 1u << 16,
    ofNoDereferenceLinks = 1u << 17,
    ofEnableIncludeNotify = 1u << 18,
    ofEnableSizing = 1u << 19,
    ofDontAddToRecent = 1u << 20,
    // Hidden files are listed too.
    ofForceShowHidden = 1u << 21,
};
using TOpenOptions = unsigned;

// Chooses a file to open. Filter lists pairs of a description and patterns,
// all separated by '|', patterns by ';' ("Text files|*.txt;*.log|All|*.*");
// FilterIndex counts them from 1.
class TOpenDialog : public TCommonDialog {
public:
    explicit TOpenDialog(TComponent* AOwner);
    ~TOpenDialog() override;

    // The file chosen, with its folder; on Execute the dialog starts with it.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& value) { FFileName = value; }
    // Every file chosen (one unless ofAllowMultiSelect is set), after Execute.
    TStrings* Files() const;
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& value) { FFilter = value; }
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int value) { FFilterIndex = value; }
    // The folder the dialog starts in (the current one if empty).
    const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& value) { FInitialDir = value; }
    // Added, after a dot, to a name typed without an extension ("txt").
    const std::string& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& value) { FDefaultExt = value; }
    // The dialog's caption; empty for the toolkit's ("Open", "Save As").
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& value) { FTitle = value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions value) { FOptions = value; }

    bool Execute() override;

protected:
    virtual bool Saving() const { return false; }

private:
    std::string FFileName;
    std::unique_ptr<TStringList> FFiles;
    std::string FFilter;
    int FFilterIndex = 1;
    std::string FInitialDir;
    std::string FDefaultExt;
    std::string FTitle;
    TOpenOptions FOptions = ofHideReadOnly | ofEnableSizing;
};

// Chooses a file name to save under; the file need not exist.
class TSaveDialog : public TOpenDialog {
public:
    using TOpenDialog::TOpenDialog;

protected:
    bool Saving() const override { return true; }
};

// Chooses a colour; the dialog starts with Color.
class TColorDialog : public TCommonDialog {
public:
    explicit TColorDialog(TComponent* AOwner);
    TColor Color() const { return FColor; }
    void SetColor(TColor value) { FColor = value; }
    bool Execute() override;

private:
    TColor FColor = clBlack;
};

// Chooses a font's name, size and style; the dialog starts with Font. The
// font's colour and character set stay as they are.
class TFontDialog : public TCommonDialog {
public:
    explicit TFontDialog(TComponent* AOwner);
    ~TFontDialog() override;
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* font) { FFont->Assign(font); }
    bool Execute() override;

private:
    std::unique_ptr<TFont> FFont;
};
