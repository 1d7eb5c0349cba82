/*
 * Runs the demonstration form: its constructor loads the layout and then creates the overlay
 * engine, activation lays a picture over each of three controls, and the scroll bar handlers pass
 * new levels through the same engine call. FormDestroy frees the engine.
 */
#include "Unit1.h"

#include <Dialogs.h>

TForm1* Form1 = nullptr;

const TPublished<TForm1>& TForm1::Published()
{
    static const TPublished<TForm1> table("TForm1", {
#define LVEX_PUBLISH_FIELD(type, name) Field<&TForm1::name>(#name),
        LVEX_UNIT1_FIELDS(LVEX_PUBLISH_FIELD)
#undef LVEX_PUBLISH_FIELD
        Method<&TForm1::FormDestroy>("FormDestroy"),
        Method<&TForm1::ScrollBar1Change>("ScrollBar1Change"),
        Method<&TForm1::FormActivate>("FormActivate"),
        Method<&TForm1::ScrollBar2Change>("ScrollBar2Change"),
        Method<&TForm1::ScrollBar3Change>("ScrollBar3Change"),
        Method<&TForm1::N2Click>("N2Click"),
        Method<&TForm1::N4Click>("N4Click"),
    });
    return table;
}

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    InitComponent(this, "TFORM1");
    Blend = new LAlphaBlend(this);
}

void TForm1::FormDestroy(TObject*)
{
    // Done while the form still exists, so that the engine's destructor can give the form and its
    // controls their window procedures back.
    delete Blend;
}

void TForm1::FormActivate(TObject*)
{
    // A call for a control without an overlay creates one; later calls find it and reapply the
    // level. Position 64 gives alpha 255 - 64 = 191.
    Blend->AlphaBlendControl(ToolBar1, ScrollBar1->Position(), Image3, false);
    Blend->AlphaBlendControl(Memo1, ScrollBar2->Position(), Image2, false);
    Blend->AlphaBlendControl(StringGrid1, ScrollBar3->Position(), Image1, false);
}

void TForm1::ScrollBar1Change(TObject*)
{
    Blend->AlphaBlendControl(ToolBar1, ScrollBar1->Position(), Image3, false);
}

void TForm1::ScrollBar2Change(TObject*)
{
    Blend->AlphaBlendControl(Memo1, ScrollBar2->Position(), Image2, false);
}

void TForm1::ScrollBar3Change(TObject*)
{
    Blend->AlphaBlendControl(StringGrid1, ScrollBar3->Position(), Image1, false);
}

void TForm1::N2Click(TObject*)
{
    ShowMessage("Lumivex.alphaBlending Demo on Win2K/XP/2003 \n"
                "          by Lumivex Team \n"
                "       Made in Taiwan.\n"
                " Email: team@lumivex.example.com");
}

void TForm1::N4Click(TObject*)
{
    Close();
}
