#pragma once
// The viewer's window: notes in a memo and a small table, each under a
// semi-transparent picture. A scroll bar fades the notes' picture, and a menu
// command takes it away and lays it again.

#include <ComCtrls.h>
#include <Controls.h>
#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <Grids.h>
#include <Menus.h>
#include <StdCtrls.h>

#include <lvexalpha.h>

class TViewerForm : public TForm {
public: // Filled from the layout.
    TImage* NotesPicture = nullptr;
    TImage* TablePicture = nullptr;
    TMemo* Notes = nullptr;
    TStringGrid* Table = nullptr;
    TScrollBar* Fade = nullptr;
    TStaticText* FadeLabel = nullptr;
    TMainMenu* MainMenu = nullptr;
    TMenuItem* FileMenu = nullptr;
    TMenuItem* ExitItem = nullptr;
    TMenuItem* ViewMenu = nullptr;
    TMenuItem* NotesPictureItem = nullptr;

    // Bound by the layout.
    void FormActivate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void FadeChange(TObject* Sender);
    void NotesPictureItemClick(TObject* Sender);
    void ExitItemClick(TObject* Sender);

    explicit TViewerForm(TComponent* Owner);
    static const TPublished<TViewerForm>& Published();

    // Whether the notes carry their picture now.
    bool NotesPictureShown() const { return FNotesPictureShown; }

private:
    void LayNotesPicture();

    LAlphaBlend* Blend = nullptr;
    bool FNotesPictureShown = false;
};

extern TViewerForm* ViewerForm;
