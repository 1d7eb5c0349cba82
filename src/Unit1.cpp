#include "Unit1.h"

#include <Dialogs.h>

TForm1* Form1 = nullptr;

const TPublished<TForm1>& TForm1::Published()
{
    static const TPublished<TForm1> table("TForm1", {
        Field<&TForm1::Image1>("Image1"),
        Field<&TForm1::Memo1>("Memo1"),
        Field<&TForm1::ScrollBar1>("ScrollBar1"),
        Field<&TForm1::StringGrid1>("StringGrid1"),
        Field<&TForm1::ToolBar1>("ToolBar1"),
        Field<&TForm1::ToolButton1>("ToolButton1"),
        Field<&TForm1::ImageList1>("ImageList1"),
        Field<&TForm1::ToolButton2>("ToolButton2"),
        Field<&TForm1::ToolButton3>("ToolButton3"),
        Field<&TForm1::Image2>("Image2"),
        Field<&TForm1::Image3>("Image3"),
        Field<&TForm1::ScrollBar2>("ScrollBar2"),
        Field<&TForm1::ScrollBar3>("ScrollBar3"),
        Field<&TForm1::StaticText1>("StaticText1"),
        Field<&TForm1::StaticText2>("StaticText2"),
        Field<&TForm1::StaticText3>("StaticText3"),
        Field<&TForm1::StaticText4>("StaticText4"),
        Field<&TForm1::StaticText5>("StaticText5"),
        Field<&TForm1::MainMenu1>("MainMenu1"),
        Field<&TForm1::N1>("N1"),
        Field<&TForm1::N2>("N2"),
        Field<&TForm1::N3>("N3"),
        Field<&TForm1::N4>("N4"),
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
    delete Blend;
}

void TForm1::FormActivate(TObject*)
{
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
