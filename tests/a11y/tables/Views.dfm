object ViewsForm: TForm
  Left = 120
  Top = 80
  Caption = 'Views under overlays'
  ClientHeight = 320
  ClientWidth = 560
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Height = -12
  Font.Name = 'Tahoma'
  PixelsPerInch = 96
  TextHeight = 14
  object FilesLabel: TStaticText
    Left = 12
    Top = 10
    Caption = '&Files:'
    FocusControl = Files
  end
  object Files: TListView
    Left = 12
    Top = 30
    Width = 260
    Height = 130
    Columns = <
      item
        Caption = 'Name'
        Width = 140
      end
      item
        Alignment = taRightJustify
        Caption = 'Size'
        Width = 80
      end>
    RowSelect = True
    TabOrder = 0
    ViewStyle = vsReport
  end
  object Folders: TTreeView
    Left = 290
    Top = 30
    Width = 250
    Height = 130
    Hint = 'Folders'
    ShowHint = False
    TabOrder = 1
  end
  object Board: TDrawGrid
    Left = 12
    Top = 176
    Width = 300
    Height = 130
    Hint = 'Board'
    ColCount = 6
    RowCount = 6
    DefaultColWidth = 40
    DefaultRowHeight = 18
    TabOrder = 2
  end
end
