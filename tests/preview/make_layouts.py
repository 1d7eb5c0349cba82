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


def write(name, text):
    with open(os.path.join(HERE, name), "wb") as f:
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


def main():
    os.makedirs(HERE, exist_ok=True)
    pictures()
    image_list()
    legacy("LegacyGbk.dfm", "ChineseForm", "GB2312_CHARSET", "gbk", "中文窗體", ["確定", "取消", "說明文字"])
    legacy("LegacyCp1251.dfm", "RussianForm", "RUSSIAN_CHARSET", "cp1251", "Окно", ["Привет", "Отмена", "Справка"])
    inherited()
    unknown_classes()
    lazarus()


if __name__ == "__main__":
    main()
