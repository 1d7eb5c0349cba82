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

#include "Unit1Fields.h"
#include "lvexalpha.h"

class TForm1 : public TForm {
public: // Filled from the layout: Image1, Memo1, ScrollBar1 ... N4 (Unit1Fields.h).
#define LVEX_DECLARE_FIELD(type, name) type* name = nullptr;
    LVEX_UNIT1_FIELDS(LVEX_DECLARE_FIELD)
#undef LVEX_DECLARE_FIELD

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
