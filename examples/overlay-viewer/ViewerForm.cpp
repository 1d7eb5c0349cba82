#include "ViewerForm.h"

TViewerForm* ViewerForm = nullptr;

// The level (0 opaque .. 255 invisible) of the table's picture.
constexpr int TableLevel = 64;

const TPublished<TViewerForm>& TViewerForm::Published()
{
    static const TPublished<TViewerForm> table("TViewerForm", {
        Field<&TViewerForm::NotesPicture>("NotesPicture"),
        Field<&TViewerForm::TablePicture>("TablePicture"),
        Field<&TViewerForm::Notes>("Notes"),
        Field<&TViewerForm::Table>("Table"),
        Field<&TViewerForm::Fade>("Fade"),
        Field<&TViewerForm::FadeLabel>("FadeLabel"),
        Field<&TViewerForm::MainMenu>("MainMenu"),
        Field<&TViewerForm::FileMenu>("FileMenu"),
        Field<&TViewerForm::ExitItem>("ExitItem"),
        Field<&TViewerForm::ViewMenu>("ViewMenu"),
        Field<&TViewerForm::NotesPictureItem>("NotesPictureItem"),
        Method<&TViewerForm::FormActivate>("FormActivate"),
        Method<&TViewerForm::FormDestroy>("FormDestroy"),
        Method<&TViewerForm::FadeChange>("FadeChange"),
        Method<&TViewerForm::NotesPictureItemClick>("NotesPictureItemClick"),
        Method<&TViewerForm::ExitItemClick>("ExitItemClick"),
    });
    return table;
}

TViewerForm::TViewerForm(TComponent* Owner) : TForm(Owner)
{
    InitComponent(this, "TVIEWERFORM");
    // After the layout is read: the engine hooks the form as it is now.
    Blend = new LAlphaBlend(this);
    Table->SetCells(1, 1, "north");
    Table->SetCells(2, 1, "south");
}

void TViewerForm::FormActivate(TObject*)
{
    // The first activation lays both pictures; a later one only updates them.
    LayNotesPicture();
    Blend->AlphaBlendControl(Table, TableLevel, TablePicture, false);
}

void TViewerForm::FormDestroy(TObject*)
{
    // While the controls still exist: the engine gives them back their window
    // procedures and deletes the overlays with the pictures inside them.
    delete Blend;
    Blend = nullptr;
}

void TViewerForm::FadeChange(TObject*)
{
    if (FNotesPictureShown)
        Blend->AlphaBlendControl(Notes, Fade->Position(), NotesPicture, false);
}

void TViewerForm::NotesPictureItemClick(TObject*)
{
    if (FNotesPictureShown) {
        Blend->AlphaBlendControl(Notes, 0, nullptr, true);
        // The engine hands the picture back to the form at its top-left
        // corner; it stays out of sight until it is laid again.
        NotesPicture->SetVisible(false);
        FNotesPictureShown = false;
        NotesPictureItem->SetCaption("Show notes picture");
    } else {
        LayNotesPicture();
    }
}

void TViewerForm::ExitItemClick(TObject*)
{
    Close();
}

void TViewerForm::LayNotesPicture()
{
    NotesPicture->SetVisible(true);
    Blend->AlphaBlendControl(Notes, Fade->Position(), NotesPicture, false);
    FNotesPictureShown = true;
    NotesPictureItem->SetCaption("Hide notes picture");
}
