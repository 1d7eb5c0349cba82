#pragma once
// The demonstration window: a toolbar, a memo and a grid, each under a
// semi-transparent picture whose opacity a scroll bar sets live.

#include <Classes.h>
#include <ComCtrls.h>
#include <Controls.h>
#include <ExtCtrls.h>
#include <FormStream.h>
#include <Forms.h>
#include <Grids.h>
#include <ImgList.h>
#include <Jpeg.h>
#include <Menus.h>
#include <StdCtrls.h>

#include "lvexalpha.h"

class TForm1 : public TForm {
public: // Filled from the layout.
    TImage* Image1 = nullptr;
    TMemo* Memo1 = nullptr;
    TScrollBar* ScrollBar1 = nullptr;
    TStringGrid* StringGrid1 = nullptr;
    TToolBar* ToolBar1 = nullptr;
    TToolButton* ToolButton1 = nullptr;
    TImageList* ImageList1 = nullptr;
    TToolButton* ToolButton2 = nullptr;
    TToolButton* ToolButton3 = nullptr;
    TImage* Image2 = nullptr;
    TImage* Image3 = nullptr;
    TScrollBar* ScrollBar2 = nullptr;
    TScrollBar* ScrollBar3 = nullptr;
    TStaticText* StaticText1 = nullptr;
    TStaticText* StaticText2 = nullptr;
    TStaticText* StaticText3 = nullptr;
    TStaticText* StaticText4 = nullptr;
    TStaticText* StaticText5 = nullptr;
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* N2 = nullptr;
    TMenuItem* N3 = nullptr;
    TMenuItem* N4 = nullptr;

    // Bound by the layout.
    void FormDestroy(TObject* Sender);
    void ScrollBar1Change(TObject* Sender);
    void FormActivate(TObject* Sender);
    void ScrollBar2Change(TObject* Sender);
    void ScrollBar3Change(TObject* Sender);
    void N2Click(TObject* Sender);
    void N4Click(TObject* Sender);

private:
    LAlphaBlend* Blend = nullptr;

public:
    // Builds the form from its layout, then its overlay engine.
    explicit TForm1(TComponent* Owner);

    static const TPublished<TForm1>& Published();
};

// The main form, set when the application creates it.
extern TForm1* Form1;
