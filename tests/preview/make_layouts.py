#!/usr/bin/python3
"""Writes the table of real-world layouts in layouts/: files as other programs' designers save them,
which lvex-preview must open in its tool mode (tests/preview/PreviewTest.cpp runs each).

  Inherited.dfm      a form derived from another form (`inherited` root and children, a new child)
  LegacyGbk.dfm      a Chinese form saved in code page 936: raw GBK bytes, GB2312_CHARSET
  LegacyCp1251.dfm   a Russian form saved in code page 1251: raw bytes, RUSSIAN_CHARSET
  Pictures.dfm       a picture of every class real layouts use, and the form's icon
  ImageList.dfm      an image list in the common controls' own stream format (IL), masked
  UnknownClasses.dfm controls the class library does not have (placeholders), unnamed objects,
                     child indexes, a collection, joined strings, unbound events, designer notes
  OtherDesigner.lfm        another designer's file: its version property and layout properties
  Gallery.dfm        an ordinary program's form with every standard control, dialog and action
  CommonControls.dfm an ordinary program's form with every common control and grid: pages, tabs,
                     list and tree views, track, progress and status bars, date picker, up-down

Run it again after changing it: python3 tests/preview/make_layouts.py
"""

import io
import os
import struct

from PIL import Image, ImageDraw

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "layouts")


def hex_lines(data, indent):
    text = data.hex().upper()
    return "\n".join(indent + text[i:i + 64] for i in range(0, len(text), 64))


def binary(name, data, indent="    "):
    return f"{indent}{name} = {{\n{hex_lines(data, indent + '  ')}}}\n"


def picture(class_name, body):
    return bytes([len(class_name)]) + class_name.encode("ascii") + body


def length_prefixed(data):
    return struct.pack("<I", len(data)) + data


def drawing(size=(48, 32)):
    """A small picture with shapes in plain colours, easy to recognise in a screenshot."""
    image = Image.new("RGB", size, (250, 240, 200))
    d = ImageDraw.Draw(image)
    d.rectangle((2, 2, size[0] // 2, size[1] - 3), fill=(200, 40, 40))
    d.ellipse((size[0] // 2, 4, size[0] - 3, size[1] - 5), fill=(40, 90, 200))
    return image


def encoded(image, fmt, **kw):
    out = io.BytesIO()
    image.save(out, fmt, **kw)
    return out.getvalue()


def write(name, text, folder=HERE):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(text if isinstance(text, bytes) else text.encode("utf-8"))


def image_object(name, left, top, data, stretch=False):
    return (f"  object {name}: TImage\n    Left = {left}\n    Top = {top}\n    Width = 56\n    Height = 40\n"
            + ("    Stretch = True\n" if stretch else "") + binary("Picture.Data", data) + "  end\n")


def pictures():
    art = drawing()
    png = encoded(art, "PNG")
    objects = [
        ("BitmapImage", picture("TBitmap", length_prefixed(encoded(art, "BMP")))),
        ("PngImage", picture("TPngImage", png)),
        ("PngObject", picture("TPNGObject", png)),
        ("LengthFramedPng", picture("TPortableNetworkGraphic", length_prefixed(png))),
        ("IconImage", picture("TIcon", encoded(art.resize((32, 32)), "ICO", sizes=[(32, 32)]))),
        ("JpegImage", picture("TJpegImage", length_prefixed(encoded(art, "JPEG", quality=95)))),
        ("GifImage", picture("TGIFImage", encoded(art.convert("P"), "GIF"))),
    ]
    body = ""
    for i, (name, data) in enumerate(objects):
        body += image_object(name, 8 + (i % 4) * 64, 8 + (i // 4) * 48, data)
    icon = encoded(drawing((16, 16)), "ICO", sizes=[(16, 16)])
    write("Pictures.dfm", "object PicturesForm: TForm\n  Left = 0\n  Top = 0\n  Caption = 'Every picture class'\n"
          "  ClientHeight = 112\n  ClientWidth = 264\n" + binary("Icon.Data", icon, "  ") + body + "end\n")


def image_list_stream(count=4, side=16):
    """The common controls' image list stream: header, images four a row as a 24-bit BMP, and a
    monochrome mask BMP (white where transparent)."""
    columns = 4
    rows = (count + columns - 1) // columns
    strip = Image.new("RGB", (columns * side, rows * side), (255, 0, 255))
    mask = Image.new("1", strip.size, 1)
    colours = [(200, 40, 40), (40, 160, 60), (40, 90, 200), (230, 170, 20), (120, 60, 160)]
    for i in range(count):
        x, y = (i % columns) * side, (i // columns) * side
        ImageDraw.Draw(strip).ellipse((x + 1, y + 1, x + side - 2, y + side - 2), fill=colours[i % len(colours)])
        ImageDraw.Draw(mask).ellipse((x + 1, y + 1, x + side - 2, y + side - 2), fill=0)
    header = b"IL" + struct.pack("<HHHHHHIH4h", 0x0101, count, count, 4, side, side, 0xFFFFFFFF, 0x0001,
                                 -1, -1, -1, -1)
    return header + encoded(strip, "BMP") + encoded(mask, "BMP")


def image_list():
    write("ImageList.dfm", "object ImageListForm: TForm\n  Left = 0\n  Top = 0\n  Caption = 'Image list stream'\n"
          "  ClientHeight = 80\n  ClientWidth = 200\n"
          "  object ImageList1: TImageList\n    Left = 16\n    Top = 16\n"
          + binary("Bitmap", image_list_stream()) + "  end\n"
          "  object ToolBar1: TToolBar\n    Left = 0\n    Top = 0\n    Width = 200\n    Height = 29\n"
          "    Images = ImageList1\n"
          "    object ToolButton1: TToolButton\n      Left = 0\n      Top = 0\n      ImageIndex = 0\n    end\n"
          "    object ToolButton2: TToolButton\n      Left = 23\n      Top = 0\n      ImageIndex = 2\n    end\n"
          "  end\n"
          "end\n")


def legacy(name, form, charset, codec, caption, texts):
    lines = [f"object {form}: TForm", "  Left = 0", "  Top = 0", f"  Caption = '{caption}'",
             "  ClientHeight = 120", "  ClientWidth = 320", f"  Font.Charset = {charset}",
             "  Font.Name = 'MS Sans Serif'", "  Font.Height = -12"]
    for i, text in enumerate(texts):
        lines += [f"  object StaticText{i + 1}: TStaticText", "    Left = 12", f"    Top = {12 + 32 * i}",
                  f"    Caption = '{text}'", "  end"]
    lines += ["  object Memo1: TMemo", "    Left = 160", "    Top = 12", "    Width = 150", "    Height = 96",
              "    Lines.Strings = (", f"      '{texts[0]}'", f"      '{texts[-1]}')", "  end", "end", ""]
    write(name, "\n".join(lines).encode(codec))


def inherited():
    write("Inherited.dfm", """inherited DerivedForm: TDerivedForm
  Caption = 'A form derived from another'
  ClientHeight = 160
  ClientWidth = 300
  inherited Panel1: TPanel
    Left = 8
    Top = 8
    Width = 284
    Height = 60
    Caption = 'Changed by the derived form'
    inherited Memo1: TMemo
      Left = 4
      Top = 4
      Width = 120
      Height = 52
    end
  end
  object Memo2: TMemo [1]
    Left = 8
    Top = 76
    Width = 284
    Height = 76
    Lines.Strings = (
      'Added by the derived form')
  end
end
""")


def unknown_classes():
    write("UnknownClasses.dfm", """object MainForm: TMainForm
  Left = 192
  Top = 107
  Width = 420
  Height = 300
  Caption = 'Unknown classes' +
    ' and other things real files hold'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Height = -11
  Font.Name = 'Tahoma'
  OldCreateOrder = False
  Position = poScreenCenter
  OnCreate = FormCreate
  DesignSize = (
    412
    266)
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 8
    Width = 120
    Height = 13
    Caption = '&Name:'
  end
  object Edit1: TEdit
    Left = 8
    Top = 24
    Width = 200
    Height = 21
    Anchors = [akLeft, akTop, akRight]
    TabOrder = 0
    Text = 'Edit1'
    ExplicitWidth = 196
  end
  object GroupBox1: TGroupBox
    Left = 8
    Top = 56
    Width = 200
    Height = 100
    Caption = 'Options'
    TabOrder = 1
    object CheckBox1: TCheckBox
      Left = 8
      Top = 20
      Width = 97
      Height = 17
      Caption = 'Check'
      TabOrder = 0
    end
    object Memo1: TMemo [0]
      Left = 8
      Top = 44
      Width = 180
      Height = 48
      Lines.Strings = (
        'A memo inside a placeholder')
      TabOrder = 1
    end
  end
  object Button1: TButton
    Left = 224
    Top = 24
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 2
    OnClick = Button1Click
  end
  object TPanel
    Left = 224
    Top = 64
    Width = 180
    Height = 60
    Caption = 'Unnamed panel'
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 247
    Width = 412
    Height = 19
    Panels = <
      item
        Text = 'Ready'
        Width = 100
      end
      item
        Width = 50
      end>
  end
  object Timer1: TTimer
    Interval = 500
    OnTimer = Timer1Timer
    Left = 360
    Top = 8
  end
end
""")


def lazarus():
    write("OtherDesigner.lfm", """object Form1: TForm1
  Left = 300
  Height = 200
  Top = 200
  Width = 320
  Caption = 'Another designer'
  ClientHeight = 200
  ClientWidth = 320
  LCLVersion = '2.2.6.0'
  object Memo1: TMemo
    AnchorSideLeft.Control = Owner
    AnchorSideTop.Control = Owner
    Left = 8
    Height = 120
    Top = 8
    Width = 200
    BorderSpacing.Left = 8
    BorderSpacing.Top = 8
    Lines.Strings = (
      'Memo1'
    )
    TabOrder = 0
  end
  object Button1: TButton
    AnchorSideLeft.Control = Memo1
    AnchorSideLeft.Side = asrBottom
    Left = 216
    Height = 25
    Top = 8
    Width = 75
    BorderSpacing.Left = 8
    Caption = 'Button1'
    OnClick = Button1Click
    TabOrder = 1
  end
end
""")


# The colour and font the designer gives a new form.
FORM_LOOK = """  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
"""


def glyph(colour, mark, glyphs=1, side=16):
    """A button glyph: a mark in a plain colour on the olive corner colour the button makes
    transparent; with two glyphs, the second is the greyed one."""
    image = Image.new("RGB", (side * glyphs, side), (128, 128, 0))
    d = ImageDraw.Draw(image)
    for i in range(glyphs):
        fill = colour if i == 0 else (128, 128, 128)
        x = i * side
        if mark == "tick":
            d.line((x + 3, 8, x + 6, 12, x + 13, 3), fill=fill, width=2)
        else:
            d.rectangle((x + 4, 3, x + 11, 12), outline=fill, width=2)
    return length_prefixed(encoded(image, "BMP"))


def gallery():
    """Every standard control on one form, as a program's designer writes it: labels bound to
    their controls, hints, tab order, actions shared by a menu and a button, and the dialogs and
    other non-visual components at their design-time places."""
    apply_glyph = binary("Glyph.Data", glyph((0, 128, 0), "tick", glyphs=2), "        ")
    bold_glyph = binary("Glyph.Data", glyph((0, 0, 0), "box"), "        ")
    picture_data = binary("Picture.Data", picture("TPngImage", encoded(drawing((64, 48)), "PNG")), "      ")
    images = binary("Bitmap", image_list_stream(), "    ")
    text = f"""object GalleryForm: TGalleryForm
  Left = 192
  Top = 114
  Caption = 'Control gallery'
  ClientHeight = 540
  ClientWidth = 720
{FORM_LOOK}  Menu = MainMenu1
  OldCreateOrder = False
  PopupMenu = PopupMenu1
  Position = poScreenCenter
  ShowHint = True
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  PixelsPerInch = 96
  TextHeight = 13
  object Splitter1: TSplitter
    Left = 160
    Top = 29
    Width = 4
    Height = 487
    Cursor = crHSplit
    MinSize = 80
    ResizeStyle = rsUpdate
  end
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 720
    Height = 29
    Caption = 'ToolBar1'
    Images = ImageList1
    TabOrder = 0
    object OpenToolButton: TToolButton
      Left = 0
      Top = 2
      Hint = 'Open a fruit list'
      Caption = 'Open'
      ImageIndex = 0
      OnClick = OpenActionExecute
    end
    object SaveToolButton: TToolButton
      Left = 23
      Top = 2
      Hint = 'Save the list to its file'
      Caption = 'Save'
      ImageIndex = 1
      OnClick = SaveActionExecute
    end
    object ToolButton3: TToolButton
      Left = 46
      Top = 2
      Width = 8
      Caption = 'ToolButton3'
      ImageIndex = 2
      Style = tbsSeparator
    end
    object ColourToolButton: TToolButton
      Left = 54
      Top = 2
      Hint = 'Choose a colour'
      Caption = 'Colour'
      ImageIndex = 2
      OnClick = ChooseColourActionExecute
    end
  end
  object SidePanel: TPanel
    Left = 0
    Top = 29
    Width = 160
    Height = 487
    Align = alLeft
    BevelOuter = bvNone
    TabOrder = 1
    object FruitLabel: TLabel
      Left = 0
      Top = 0
      Width = 160
      Height = 13
      Align = alTop
      Caption = '&Fruit:'
      FocusControl = FruitList
    end
    object FruitList: TListBox
      Left = 0
      Top = 13
      Width = 160
      Height = 474
      Align = alClient
      ItemHeight = 13
      Items.Strings = (
        'Apple'
        'Banana'
        'Cherry'
        'Damson'
        'Elderberry'
        'Fig')
      PopupMenu = PopupMenu1
      Sorted = True
      TabOrder = 0
      OnClick = FruitListClick
    end
  end
  object StatusPanel: TPanel
    Left = 0
    Top = 516
    Width = 720
    Height = 24
    Align = alBottom
    Alignment = taLeftJustify
    BevelOuter = bvLowered
    Caption = 'Ready'
    TabOrder = 3
  end
  object ScrollBox1: TScrollBox
    Left = 164
    Top = 29
    Width = 556
    Height = 487
    VertScrollBar.Range = 640
    VertScrollBar.Tracking = True
    Align = alClient
    AutoScroll = False
    BorderStyle = bsNone
    TabOrder = 2
    object NameLabel: TLabel
      Left = 12
      Top = 15
      Width = 31
      Height = 13
      Caption = '&Name:'
      FocusControl = NameEdit
    end
    object PhoneLabel: TLabel
      Left = 12
      Top = 79
      Width = 34
      Height = 13
      Caption = '&Phone:'
      FocusControl = PhoneEdit
    end
    object AgeLabel: TLabel
      Left = 12
      Top = 111
      Width = 23
      Height = 13
      Caption = '&Age:'
      FocusControl = AgeSpin
    end
    object SizeLabel: TLabel
      Left = 296
      Top = 15
      Width = 23
      Height = 13
      Caption = 'Si&ze:'
      FocusControl = SizeCombo
    end
    object TintLabel: TLabel
      Left = 296
      Top = 47
      Width = 22
      Height = 13
      Caption = '&Tint:'
      FocusControl = TintBox
    end
    object Bevel1: TBevel
      Left = 12
      Top = 144
      Width = 528
      Height = 9
      Shape = bsTopLine
    end
    object Shape1: TShape
      Left = 464
      Top = 80
      Width = 76
      Height = 48
      Brush.Color = clYellow
      Pen.Color = clMaroon
      Pen.Width = 2
      Shape = stRoundRect
    end
    object PaintBox1: TPaintBox
      Left = 376
      Top = 80
      Width = 76
      Height = 48
      OnPaint = PaintBox1Paint
    end
    object Image1: TImage
      Left = 464
      Top = 160
      Width = 64
      Height = 48
{picture_data}    end
    object NameEdit: TEdit
      Left = 96
      Top = 12
      Width = 180
      Height = 21
      Hint = 'Your full name'
      MaxLength = 40
      TabOrder = 0
      Text = 'Ada Lovelace'
      OnChange = NameEditChange
    end
    object CityEdit: TLabeledEdit
      Left = 96
      Top = 44
      Width = 180
      Height = 21
      EditLabel.Width = 23
      EditLabel.Height = 13
      EditLabel.Caption = 'C&ity:'
      LabelPosition = lpLeft
      LabelSpacing = 60
      TabOrder = 1
      Text = 'London'
    end
    object PhoneEdit: TMaskEdit
      Left = 96
      Top = 76
      Width = 120
      Height = 21
      EditMask = '!\(999\)000-0000;1;_'
      MaxLength = 13
      TabOrder = 2
      Text = '(   )   -    '
    end
    object AgeSpin: TSpinEdit
      Left = 96
      Top = 108
      Width = 64
      Height = 22
      MaxValue = 120
      MinValue = 0
      TabOrder = 3
      Value = 36
      OnChange = AgeSpinChange
    end
    object SizeCombo: TComboBox
      Left = 336
      Top = 12
      Width = 120
      Height = 21
      Style = csDropDownList
      ItemHeight = 13
      ItemIndex = 1
      TabOrder = 4
      Text = 'Medium'
      Items.Strings = (
        'Small'
        'Medium'
        'Large')
    end
    object TintBox: TColorBox
      Left = 336
      Top = 44
      Width = 120
      Height = 22
      Selected = clNavy
      Style = [cbStandardColors, cbExtendedColors, cbSystemColors, cbPrettyNames]
      ItemHeight = 16
      TabOrder = 5
    end
    object OptionsGroup: TGroupBox
      Left = 12
      Top = 160
      Width = 200
      Height = 124
      Caption = 'Options'
      TabOrder = 6
      object SubscribeCheck: TCheckBox
        Left = 12
        Top = 20
        Width = 170
        Height = 17
        Caption = '&Subscribe to the newsletter'
        Checked = True
        State = cbChecked
        TabOrder = 0
      end
      object PartlyCheck: TCheckBox
        Left = 12
        Top = 42
        Width = 170
        Height = 17
        AllowGrayed = True
        Caption = 'Share &with partners'
        State = cbGrayed
        TabOrder = 1
      end
      object PaperRadio: TRadioButton
        Left = 12
        Top = 70
        Width = 170
        Height = 17
        Caption = 'By &post'
        TabOrder = 2
      end
      object MailRadio: TRadioButton
        Left = 12
        Top = 92
        Width = 170
        Height = 17
        Caption = 'By &e-mail'
        Checked = True
        TabOrder = 3
        TabStop = True
      end
    end
    object ColourGroup: TRadioGroup
      Left = 224
      Top = 160
      Width = 228
      Height = 80
      Caption = 'Colour'
      Columns = 2
      ItemIndex = 1
      Items.Strings = (
        'Red'
        'Green'
        'Blue'
        'Yellow')
      TabOrder = 7
      OnClick = ColourGroupClick
    end
    object FormatPanel: TPanel
      Left = 224
      Top = 252
      Width = 228
      Height = 32
      BevelOuter = bvLowered
      TabOrder = 8
      object BoldButton: TSpeedButton
        Left = 4
        Top = 4
        Width = 24
        Height = 24
        Hint = 'Bold'
        AllowAllUp = True
        GroupIndex = 1
        Down = True
        Flat = True
{bold_glyph}        OnClick = BoldButtonClick
      end
      object ItalicButton: TSpeedButton
        Left = 28
        Top = 4
        Width = 24
        Height = 24
        Hint = 'Italic'
        AllowAllUp = True
        GroupIndex = 2
        Caption = 'I'
        Flat = True
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Tahoma'
        Font.Style = [fsItalic]
        ParentFont = False
      end
    end
    object NotesLabel: TStaticText
      Left = 12
      Top = 296
      Width = 36
      Height = 17
      Caption = 'N&otes:'
      FocusControl = NotesMemo
      TabOrder = 9
    end
    object NotesMemo: TMemo
      Left = 12
      Top = 316
      Width = 260
      Height = 100
      Lines.Strings = (
        'Fruit arrives on Tuesdays.'
        'Ask for the damsons early.')
      ScrollBars = ssVertical
      TabOrder = 10
    end
    object PricesGrid: TStringGrid
      Left = 284
      Top = 316
      Width = 256
      Height = 100
      Hint = 'Prices by week'
      ColCount = 4
      DefaultColWidth = 60
      DefaultRowHeight = 20
      RowCount = 5
      Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing]
      TabOrder = 11
    end
    object ZoomText: TStaticText
      Left = 12
      Top = 432
      Width = 34
      Height = 17
      Caption = 'Zoo&m:'
      FocusControl = ZoomBar
      TabOrder = 12
    end
    object ZoomBar: TScrollBar
      Left = 60
      Top = 432
      Width = 212
      Height = 17
      LargeChange = 10
      Max = 200
      Min = 10
      PageSize = 0
      Position = 100
      TabOrder = 13
    end
    object OkButton: TBitBtn
      Left = 284
      Top = 440
      Width = 80
      Height = 25
      TabOrder = 14
      Kind = bkOK
    end
    object ApplyButton: TBitBtn
      Left = 372
      Top = 440
      Width = 80
      Height = 25
      Caption = '&Apply'
      TabOrder = 15
      OnClick = ApplyButtonClick
{apply_glyph}      NumGlyphs = 2
    end
    object SaveButton: TButton
      Left = 460
      Top = 440
      Width = 80
      Height = 25
      Action = SaveAction
      TabOrder = 16
    end
    object CloseButton: TButton
      Left = 460
      Top = 472
      Width = 80
      Height = 25
      Cancel = True
      Caption = 'Close'
      ModalResult = 2
      TabOrder = 17
      OnClick = CloseButtonClick
    end
  end
  object MainMenu1: TMainMenu
    Images = ImageList1
    Left = 600
    Top = 8
    object FileMenu: TMenuItem
      Caption = '&File'
      object OpenItem: TMenuItem
        Action = OpenAction
      end
      object SaveItem: TMenuItem
        Action = SaveAction
      end
      object N1: TMenuItem
        Caption = '-'
      end
      object ExitItem: TMenuItem
        Caption = 'E&xit'
        OnClick = ExitItemClick
      end
    end
    object FormatMenu: TMenuItem
      Caption = 'F&ormat'
      object ColourItem: TMenuItem
        Action = ChooseColourAction
      end
      object FontItem: TMenuItem
        Caption = '&Font...'
        OnClick = FontItemClick
      end
    end
  end
  object PopupMenu1: TPopupMenu
    Left = 632
    Top = 8
    object CutItem: TMenuItem
      Caption = 'Cu&t'
      ShortCut = 16472
      OnClick = CutItemClick
    end
    object CopyItem: TMenuItem
      Caption = '&Copy'
      ShortCut = 16451
      OnClick = CopyItemClick
    end
    object PasteItem: TMenuItem
      Caption = '&Paste'
      ShortCut = 16470
      OnClick = PasteItemClick
    end
  end
  object ActionList1: TActionList
    Images = ImageList1
    Left = 664
    Top = 8
    object OpenAction: TAction
      Category = 'File'
      Caption = '&Open...'
      Hint = 'Open a fruit list'
      ImageIndex = 0
      ShortCut = 16463
      OnExecute = OpenActionExecute
    end
    object SaveAction: TAction
      Category = 'File'
      Caption = '&Save'
      Hint = 'Save the fruit list'
      ImageIndex = 1
      ShortCut = 16467
      OnExecute = SaveActionExecute
      OnUpdate = SaveActionUpdate
    end
    object ChooseColourAction: TAction
      Category = 'Format'
      Caption = '&Colour...'
      Hint = 'Choose a colour'
      ImageIndex = 2
      OnExecute = ChooseColourActionExecute
    end
  end
  object ImageList1: TImageList
    Left = 600
    Top = 40
{images}  end
  object ClockTimer: TTimer
    Interval = 1000
    OnTimer = ClockTimerTimer
    Left = 632
    Top = 40
  end
  object OpenDialog1: TOpenDialog
    DefaultExt = 'txt'
    Filter = 'Text files (*.txt)|*.txt|All files (*.*)|*.*'
    Options = [ofHideReadOnly, ofFileMustExist, ofEnableSizing]
    Title = 'Open a fruit list'
    Left = 600
    Top = 72
  end
  object SaveDialog1: TSaveDialog
    DefaultExt = 'txt'
    FileName = 'fruit.txt'
    Filter = 'Text files (*.txt)|*.txt|All files (*.*)|*.*'
    Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]
    Left = 632
    Top = 72
  end
  object ColorDialog1: TColorDialog
    Color = clNavy
    Options = [cdFullOpen]
    Left = 664
    Top = 72
  end
  object FontDialog1: TFontDialog
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = []
    MinFontSize = 0
    MaxFontSize = 0
    Options = [fdEffects, fdForceFontExist]
    Left = 696
    Top = 72
  end
end
"""
    write("Gallery.dfm", text)


def common_controls():
    """Every common control and grid on one form, as a program's designer writes it: a page
    control whose sheets hold a report list view, a track bar, a tree view, a progress bar, a date
    picker, an edit with its up-down and a draw grid; a tab control, a string grid, a tool bar with
    its image list, and a status bar with its panels."""
    images = binary("Bitmap", image_list_stream(), "    ")
    text = f"""object CommonControlsForm: TCommonControlsForm
  Left = 200
  Top = 120
  Caption = 'Common controls'
  ClientHeight = 480
  ClientWidth = 640
{FORM_LOOK}  OldCreateOrder = False
  Position = poScreenCenter
  ShowHint = True
  PixelsPerInch = 96
  TextHeight = 13
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 640
    Height = 29
    Align = alTop
    ButtonWidth = 23
    ButtonHeight = 22
    Caption = 'ToolBar1'
    Images = ImageList1
    TabOrder = 0
    object NewToolButton: TToolButton
      Left = 0
      Top = 0
      Hint = 'New order'
      Caption = 'New'
      ImageIndex = 0
    end
    object OpenToolButton: TToolButton
      Left = 23
      Top = 0
      Hint = 'Open orders'
      Caption = 'Open'
      ImageIndex = 1
    end
    object RefreshToolButton: TToolButton
      Left = 46
      Top = 0
      Hint = 'Refresh'
      Caption = 'Refresh'
      ImageIndex = 2
    end
  end
  object PageControl1: TPageControl
    Left = 8
    Top = 37
    Width = 400
    Height = 260
    ActivePage = OrdersSheet
    Images = ImageList1
    TabOrder = 1
    object OrdersSheet: TTabSheet
      Caption = 'Orders'
      ImageIndex = 0
      object OrdersList: TListView
        Left = 8
        Top = 8
        Width = 376
        Height = 170
        Columns = <
          item
            Caption = 'Order'
            Width = 80
          end
          item
            Caption = 'Customer'
            Width = 160
          end
          item
            Alignment = taRightJustify
            Caption = 'Amount'
            Width = 100
          end>
        GridLines = True
        ReadOnly = True
        RowSelect = True
        SmallImages = ImageList1
        TabOrder = 0
        ViewStyle = vsReport
      end
      object ZoomTrackBar: TTrackBar
        Left = 8
        Top = 186
        Width = 376
        Height = 33
        Max = 20
        Position = 5
        Frequency = 2
        TickMarks = tmBottomRight
        TickStyle = tsAuto
        TabOrder = 1
      end
    end
    object FoldersSheet: TTabSheet
      Caption = 'Folders'
      ImageIndex = 1
      object FolderTree: TTreeView
        Left = 8
        Top = 8
        Width = 376
        Height = 170
        Images = ImageList1
        ShowLines = True
        ShowRoot = True
        ShowButtons = True
        HideSelection = False
        TabOrder = 0
      end
      object CopyProgressBar: TProgressBar
        Left = 8
        Top = 190
        Width = 376
        Height = 17
        Max = 100
        Position = 40
        Step = 5
        Smooth = True
        TabOrder = 1
      end
    end
    object ScheduleSheet: TTabSheet
      Caption = 'Schedule'
      ImageIndex = 2
      object DueLabel: TLabel
        Left = 8
        Top = 12
        Width = 24
        Height = 13
        Caption = '&Due:'
        FocusControl = DuePicker
      end
      object DuePicker: TDateTimePicker
        Left = 72
        Top = 8
        Width = 120
        Height = 21
        Date = 46375.000000000000000000
        Time = 0.500000000000000000
        Format = 'dd/MM/yyyy'
        TabOrder = 0
      end
      object CopiesLabel: TLabel
        Left = 8
        Top = 40
        Width = 37
        Height = 13
        Caption = '&Copies:'
        FocusControl = CopiesEdit
      end
      object CopiesEdit: TEdit
        Left = 72
        Top = 36
        Width = 49
        Height = 21
        NumbersOnly = True
        TabOrder = 1
        Text = '3'
      end
      object CopiesUpDown: TUpDown
        Left = 121
        Top = 36
        Width = 16
        Height = 21
        Associate = CopiesEdit
        Min = 1
        Max = 99
        Position = 3
        TabOrder = 2
      end
      object WeekGrid: TDrawGrid
        Left = 8
        Top = 68
        Width = 376
        Height = 150
        ColCount = 8
        RowCount = 6
        DefaultColWidth = 44
        DefaultRowHeight = 22
        FixedCols = 1
        FixedRows = 1
        Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect]
        ScrollBars = ssNone
        TabOrder = 3
      end
    end
  end
  object ViewTabControl: TTabControl
    Left = 416
    Top = 37
    Width = 216
    Height = 260
    TabOrder = 2
    Tabs.Strings = (
      'Day'
      'Week'
      'Month')
    TabIndex = 1
    object NotesLabel: TLabel
      Left = 12
      Top = 36
      Width = 180
      Height = 13
      Caption = 'The tabs share one client area.'
    end
  end
  object TotalsGrid: TStringGrid
    Left = 8
    Top = 305
    Width = 624
    Height = 144
    ColCount = 6
    RowCount = 5
    DefaultColWidth = 100
    FixedColor = clBtnFace
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing]
    TabOrder = 3
    ColWidths = (
      64
      120
      100
      100
      100
      100)
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 457
    Width = 640
    Height = 23
    Panels = <
      item
        Text = 'Ready'
        Width = 200
      end
      item
        Alignment = taCenter
        Text = '3 orders'
        Width = 120
      end
      item
        Bevel = pbRaised
        Text = 'Offline'
        Width = 50
      end>
  end
  object ImageList1: TImageList
    Left = 600
    Top = 8
{images}  end
end
"""
    write("CommonControls.dfm", text)


def main():
    os.makedirs(HERE, exist_ok=True)
    pictures()
    image_list()
    legacy("LegacyGbk.dfm", "ChineseForm", "GB2312_CHARSET", "gbk", "中文窗體", ["確定", "取消", "說明文字"])
    legacy("LegacyCp1251.dfm", "RussianForm", "RUSSIAN_CHARSET", "cp1251", "Окно", ["Привет", "Отмена", "Справка"])
    inherited()
    unknown_classes()
    lazarus()
    gallery()
    common_controls()


if __name__ == "__main__":
    main()
