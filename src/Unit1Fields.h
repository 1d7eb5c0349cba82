#pragma once
// The demonstration form's components that the program reaches by name, in
// the layout's order: TForm1 declares and publishes them, and the loader's
// tests and fuzzer give their stand-ins for the form the same fields from
// here. FIELD(type, name) is applied to each in turn.
#define LVEX_UNIT1_FIELDS(FIELD) \
    FIELD(TImage, Image1)           \
    FIELD(TMemo, Memo1)             \
    FIELD(TScrollBar, ScrollBar1)   \
    FIELD(TStringGrid, StringGrid1) \
    FIELD(TToolBar, ToolBar1)       \
    FIELD(TToolButton, ToolButton1) \
    FIELD(TImageList, ImageList1)   \
    FIELD(TToolButton, ToolButton2) \
    FIELD(TToolButton, ToolButton3) \
    FIELD(TImage, Image2)           \
    FIELD(TImage, Image3)           \
    FIELD(TScrollBar, ScrollBar2)   \
    FIELD(TScrollBar, ScrollBar3)   \
    FIELD(TStaticText, StaticText1) \
    FIELD(TStaticText, StaticText2) \
    FIELD(TStaticText, StaticText3) \
    FIELD(TStaticText, StaticText4) \
    FIELD(TStaticText, StaticText5) \
    FIELD(TMainMenu, MainMenu1)     \
    FIELD(TMenuItem, N1)            \
    FIELD(TMenuItem, N2)            \
    FIELD(TMenuItem, N3)            \
    FIELD(TMenuItem, N4)            \
    /* end of the list */
